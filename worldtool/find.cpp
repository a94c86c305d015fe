// worldtool find: a search of a range of seeds for worlds with given features, on every core.
#include "worldtool/commands.h"
#include "core/game.h"
#include "core/map.h"
#include "worldtool/options.h"
#include "worldtool/search.h"
#include "terrain/nodenames.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

const char* const COMMAND = "find";
constexpr long long MAX_THREADS = 1024;
constexpr long long MAX_COUNT = MAP_SIZE * MAP_SIZE;
constexpr auto TICK = std::chrono::milliseconds(50);          // how soon Ctrl-C is noticed
constexpr auto PROGRESS_EVERY = std::chrono::milliseconds(500);

const char* const HELP =
    "usage: worldtool find [--lakes N] [--trees N] [--min-ore N] [--longest-flat N]\n"
    "                      [--from A] [--to B] [-j THREADS] [--limit K] [--json]\n"
    "Searches the seeds from A to B for worlds with the features asked for, each world exactly as\n"
    "server makes it for that seed, and prints one line per match, in seed order, with its figures.\n\n"
    "  --lakes N         exactly N lakes\n"
    "  --trees N         exactly N trees\n"
    "  --min-ore N       at least N ore cells\n"
    "  --longest-flat N  a flat stretch of at least N columns\n"
    "  --from A, --to B  the seeds, both included (default -2147483648 and 2147483647)\n"
    "  -j, --threads N   threads (default: one per core this process may use)\n"
    "  --limit K         stop after K matches\n"
    "  --json            JSON Lines: one object per match\n\n"
    "While standard error is a terminal a progress line shows there. Ctrl-C stops the search: the\n"
    "matches found are printed and the last log line tells where to resume. Ranges split cleanly:\n"
    "the searches of A to M and of M+1 to B print exactly the lines of the search of A to B.\n"
    "Exit status: 0 when the range was searched or the limit reached, 130 after Ctrl-C, 2 on a mistake.\n";

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true); }

int usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return CPU_COUNT(&cores);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

std::string matchLine(const Match& match, bool json) {
    const Figures& f = match.figures;
    if (json)
        return "{\"seed\":" + std::to_string(match.seed) + ",\"lakes\":" + std::to_string(f.lakes) +
               ",\"trees\":" + std::to_string(f.trees) + ",\"ore\":" + std::to_string(f.ore) +
               ",\"longest_flat\":" + std::to_string(f.longestFlat) + "}\n";
    return "seed " + std::to_string(match.seed) + ": lakes " + std::to_string(f.lakes) + ", trees " +
           std::to_string(f.trees) + ", ore " + std::to_string(f.ore) + ", longest flat " +
           std::to_string(f.longestFlat) + "\n";
}

std::string duration(double seconds) {
    long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// The progress line, rewritten in place on the terminal.
class Progress {
public:
    Progress(int64_t total, const std::atomic<int64_t>& matches)
        : total(total), matches(matches), shown(isatty(STDERR_FILENO)), start(std::chrono::steady_clock::now()) {}

    void update(int64_t searched) {
        auto now = std::chrono::steady_clock::now();
        if (!shown || now - last < PROGRESS_EVERY)
            return;
        last = now;
        double seconds = std::chrono::duration<double>(now - start).count();
        double rate = searched / seconds;
        std::string left = rate > 0 ? duration((total - searched) / rate) : "?";
        std::fprintf(stderr, "\r%5.1f%% done, %.0f seeds/s, %lld matches, %s left\x1b[K",
                     100.0 * searched / total, rate, static_cast<long long>(matches.load()), left.c_str());
    }

    void clear() {
        if (shown)
            std::fputs("\r\x1b[K", stderr);
    }

private:
    const int64_t total;
    const std::atomic<int64_t>& matches;
    const bool shown;
    const std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last = start;
};

void logOutcome(const SearchPlan& plan, const SearchOutcome& outcome) {
    std::string from = std::to_string(plan.from), last = std::to_string(outcome.last);
    std::string found = std::to_string(outcome.matches) + " matches";
    std::string resume = "; resume with --from " + std::to_string(outcome.last + 1);
    switch (outcome.end) {
    case SearchOutcome::COMPLETE:
        log("Searched the " + std::to_string(plan.to - plan.from + 1) + " seeds from " + from + " to " + last + ": " +
            found);
        break;
    case SearchOutcome::LIMIT:
        log("Stopped at the limit of " + found + ", after seed " + last + resume);
        break;
    case SearchOutcome::STOPPED:
        if (outcome.last < plan.from)
            log("Interrupted before any seed was searched: " + found);
        else
            log("Interrupted: every seed from " + from + " to " + last + " searched, " + found + resume);
        break;
    }
}

} // namespace

int findCommand(int argc, char** argv, FILE* out) {
    Criteria criteria;
    long long lakes = Criteria::ANY, trees = Criteria::ANY, ore = Criteria::ANY, flat = Criteria::ANY;
    long long from = INT32_MIN, to = INT32_MAX, threads = usableCores(), limit = 0;
    bool json = false;
    std::vector<Option> options = {
        {"--lakes", nullptr, true, wholeNumber(COMMAND, "--lakes", 0, MAX_COUNT, lakes)},
        {"--trees", nullptr, true, wholeNumber(COMMAND, "--trees", 0, MAX_COUNT, trees)},
        {"--min-ore", nullptr, true, wholeNumber(COMMAND, "--min-ore", 0, MAX_COUNT, ore)},
        {"--longest-flat", nullptr, true, wholeNumber(COMMAND, "--longest-flat", 1, MAP_SIZE, flat)},
        {"--from", nullptr, true, wholeNumber(COMMAND, "--from", INT32_MIN, INT32_MAX, from)},
        {"--to", nullptr, true, wholeNumber(COMMAND, "--to", INT32_MIN, INT32_MAX, to)},
        {"--threads", "-j", true, wholeNumber(COMMAND, "--threads", 1, MAX_THREADS, threads)},
        {"--limit", nullptr, true, wholeNumber(COMMAND, "--limit", 1, INT64_MAX, limit)},
        {"--json", nullptr, false, [&](const char*) { json = true; return true; }},
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 0), HELP, out))
        return *status;
    if (from > to) {
        usageError(COMMAND, "--from " + std::to_string(from) + " lies after --to " + std::to_string(to));
        return STATUS_FAILED;
    }
    criteria.lakes = static_cast<int>(lakes);
    criteria.trees = static_cast<int>(trees);
    criteria.minOre = static_cast<int>(ore);
    criteria.longestFlat = static_cast<int>(flat);
    SearchPlan plan{from, to, criteria, static_cast<int>(threads), limit};

    startGame();
    std::string missing = missingGeneratorNodes();
    if (!missing.empty()) {
        log(std::string(COMMAND) + ": the node list lacks " + missing +
                ", which the generator places (is this the game directory?)",
            LOG_ERROR);
        return STATUS_FAILED;
    }
    std::atomic<int64_t> matches{0};
    Progress progress(to - from + 1, matches);
    struct sigaction action = {}, previous = {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND; // a second Ctrl-C ends the process at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
    SearchOutcome outcome = search(
        plan,
        [&](const Match& match) {
            std::fputs(matchLine(match, json).c_str(), out);
            matches++;
        },
        [&](int64_t searched) {
            std::fflush(out); // matches show within a tick, without a write for each
            progress.update(searched);
            return !interrupted.load();
        },
        TICK);
    sigaction(SIGINT, &previous, nullptr);
    progress.clear();
    logOutcome(plan, outcome);
    return outcome.end == SearchOutcome::STOPPED ? STATUS_INTERRUPTED : STATUS_OK;
}
