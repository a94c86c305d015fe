// worldtool find: a search of a range of seeds for worlds with given features, on every core. In
// three parts: the command line parsed into a plan, the search run, and its report (the matches,
// the progress line on a terminal, and the line that tells where to resume).
#include "core/game.h"
#include "core/map.h"
#include "worldtool/commands.h"
#include "worldtool/json.h"
#include "worldtool/options.h"
#include "worldtool/search.h"
#include "terrain/nodenames.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

const char* const COMMAND = "find";
constexpr long long MAX_THREADS = 1024;
constexpr long long MAX_COUNT = MAP_SIZE * MAP_SIZE;
constexpr auto TICK = std::chrono::milliseconds(50);          // how soon Ctrl-C is noticed
constexpr auto PROGRESS_EVERY = std::chrono::milliseconds(500);
const char* const CLEAR_LINE = "\r\x1b[K";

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

std::string counted(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string duration(double seconds) {
    long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// --- Parsing -------------------------------------------------------------------------------

struct Request {
    SearchPlan plan;
    bool json = false;
};

// The command line as a plan, or the status the command ends with at once.
std::optional<int> parse(int argc, char** argv, FILE* out, Request& request) {
    long long lakes = Criteria::ANY, trees = Criteria::ANY, ore = Criteria::ANY, flat = Criteria::ANY;
    long long from = INT32_MIN, to = INT32_MAX, threads = usableCores(), limit = 0;
    std::vector<Option> options = {
        {"--lakes", nullptr, true, wholeNumber(COMMAND, "--lakes", 0, MAX_COUNT, lakes)},
        {"--trees", nullptr, true, wholeNumber(COMMAND, "--trees", 0, MAX_COUNT, trees)},
        {"--min-ore", nullptr, true, wholeNumber(COMMAND, "--min-ore", 0, MAX_COUNT, ore)},
        {"--longest-flat", nullptr, true, wholeNumber(COMMAND, "--longest-flat", 1, MAP_SIZE, flat)},
        {"--from", nullptr, true, wholeNumber(COMMAND, "--from", INT32_MIN, INT32_MAX, from)},
        {"--to", nullptr, true, wholeNumber(COMMAND, "--to", INT32_MIN, INT32_MAX, to)},
        {"--threads", "-j", true, wholeNumber(COMMAND, "--threads", 1, MAX_THREADS, threads)},
        {"--limit", nullptr, true, wholeNumber(COMMAND, "--limit", 1, INT64_MAX, limit)},
        {"--json", nullptr, false, [&](const char*) { request.json = true; return true; }},
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 0), HELP, out))
        return status;
    if (from > to) {
        usageError(COMMAND, "--from " + std::to_string(from) + " lies after --to " + std::to_string(to));
        return STATUS_FAILED;
    }
    Criteria criteria;
    criteria.lakes = static_cast<int>(lakes);
    criteria.trees = static_cast<int>(trees);
    criteria.minOre = static_cast<int>(ore);
    criteria.longestFlat = static_cast<int>(flat);
    request.plan = {from, to, criteria, static_cast<int>(threads), limit};
    return std::nullopt;
}

// --- Reporting -----------------------------------------------------------------------------

// The matches on `out` and the progress line on standard error. Where both are one terminal the
// progress line is cleared before a match is printed and drawn again after, at the next tick.
class Reporter {
public:
    Reporter(FILE* out, bool json, int64_t total)
        : out(out), json(json), total(total), shown(isatty(STDERR_FILENO)),
          sharesTerminal(shown && isatty(fileno(out))), start(std::chrono::steady_clock::now()) {}

    // On a search thread, one call at a time, in seed order.
    void match(const Match& match) {
        std::lock_guard<std::mutex> lock(mutex);
        if (drawn && sharesTerminal) {
            std::fputs(CLEAR_LINE, stderr);
            drawn = false;
        }
        const Figures& f = match.figures;
        if (json) {
            JsonWriter(out)
                .beginObject()
                .key("seed")
                .number(match.seed)
                .key("lakes")
                .number(f.lakes)
                .key("trees")
                .number(f.trees)
                .key("ore")
                .number(f.ore)
                .key("longest_flat")
                .number(f.longestFlat)
                .endObject();
            std::fputc('\n', out);
        } else {
            std::fprintf(out, "seed %d: lakes %d, trees %d, ore %d, longest flat %d\n", match.seed, f.lakes, f.trees,
                         f.ore, f.longestFlat);
        }
        matches++;
    }

    // On the calling thread, every tick: the matches so far shown, then the progress line.
    void tick(int64_t searched) {
        std::lock_guard<std::mutex> lock(mutex);
        std::fflush(out); // matches show within a tick, without a write for each
        auto now = std::chrono::steady_clock::now();
        bool due = now - last >= PROGRESS_EVERY || (everDrawn && !drawn);
        if (!shown || !due)
            return;
        last = now;
        double seconds = std::chrono::duration<double>(now - start).count();
        double rate = searched / seconds;
        std::string left = rate > 0 ? duration((total - searched) / rate) : "?";
        std::fprintf(stderr, "\r%5.1f%% done, %.0f seeds/s, %s, %s left\x1b[K", 100.0 * searched / total, rate,
                     counted(matches, "match", "matches").c_str(), left.c_str());
        drawn = everDrawn = true;
    }

    // The progress line cleared, and the outcome in one log line.
    void finish(const SearchPlan& plan, const SearchOutcome& outcome) {
        if (shown)
            std::fputs(CLEAR_LINE, stderr);
        std::string from = std::to_string(plan.from), last = std::to_string(outcome.last);
        std::string found = counted(outcome.matches, "match", "matches");
        std::string resume = "; resume with --from " + std::to_string(outcome.last + 1);
        switch (outcome.end) {
        case SearchOutcome::COMPLETE:
            log("Searched the " + counted(plan.to - plan.from + 1, "seed", "seeds") + " from " + from + " to " + last +
                ": " + found);
            break;
        case SearchOutcome::LIMIT:
            if (outcome.last == plan.to)
                log("Stopped at the limit of " + found + " at seed " + last + ", the last of the range: every seed searched");
            else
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

private:
    std::mutex mutex; // between the search thread that prints matches and the ticking thread
    FILE* const out;
    const bool json;
    const int64_t total;
    const bool shown;
    const bool sharesTerminal;
    const std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last = start;
    int64_t matches = 0;
    bool drawn = false;     // the progress line is on the screen now
    bool everDrawn = false; // it has been since the search began
};

// --- Running -------------------------------------------------------------------------------

// The search until its end, the limit or Ctrl-C; a second Ctrl-C ends the process at once.
SearchOutcome run(const SearchPlan& plan, Reporter& reporter) {
    struct sigaction action = {}, previous = {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
    SearchOutcome outcome = search(
        plan, [&](const Match& match) { reporter.match(match); },
        [&](int64_t searched) {
            reporter.tick(searched);
            return !interrupted.load();
        },
        TICK);
    sigaction(SIGINT, &previous, nullptr);
    return outcome;
}

} // namespace

int findCommand(int argc, char** argv, FILE* out) {
    Request request;
    if (std::optional<int> status = parse(argc, argv, out, request))
        return *status;
    startGame();
    if (!haveGeneratorNodes(COMMAND))
        return STATUS_FAILED;
    const SearchPlan& plan = request.plan;
    Reporter reporter(out, request.json, plan.to - plan.from + 1);
    SearchOutcome outcome = run(plan, reporter);
    reporter.finish(plan, outcome);
    return outcome.end == SearchOutcome::STOPPED ? STATUS_INTERRUPTED : STATUS_OK;
}
