// worldtool find: a search of a range of seeds for worlds with given features, on every core. In
// three parts: the command line parsed into a request, the search run (in stretches of a few
// seconds when a checkpoint is kept, which is written between them), and its report (the matches,
// the progress line on a terminal, the results written, and the line that tells how it ended).
#include "core/fileerror.h"
#include "core/game.h"
#include "core/map.h"
#include "core/readfile.h"
#include "core/replacefile.h"
#include "worldtool/checkpoint.h"
#include "worldtool/commands.h"
#include "worldtool/matchline.h"
#include "worldtool/options.h"
#include "worldtool/search.h"
#include "worldtool/shard.h"
#include "worldtool/shardline.h"
#include "worldtool/stopsignals.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <stdio_ext.h>
#include <string>
#include <unistd.h>
#include <variant>

namespace {

const char* const COMMAND = "find";
constexpr long long MAX_THREADS = 1024;
constexpr long long MAX_COUNT = MAP_SIZE * MAP_SIZE;
constexpr auto TICK = std::chrono::milliseconds(50); // how soon a stop signal is noticed
constexpr auto PROGRESS_EVERY = std::chrono::milliseconds(500);
constexpr auto CHECKPOINT_EVERY = std::chrono::seconds(5);
const char* const CLEAR_LINE = "\r\x1b[K";

const char* const HELP =
    "usage: worldtool find [--lakes N] [--trees N] [--min-ore N] [--longest-flat N]\n"
    "                      [--from A] [--to B] [--shard I/N] [-j THREADS] [--limit K] [--json]\n"
    "                      [-o FILE] [--checkpoint FILE]\n"
    "Searches the seeds from A to B for worlds with the features asked for, each world exactly as\n"
    "server makes it for that seed, and prints one line per match, in seed order, with its figures.\n\n"
    "  --lakes N          exactly N lakes\n"
    "  --trees N          exactly N trees\n"
    "  --min-ore N        at least N ore cells\n"
    "  --longest-flat N   a flat stretch of at least N columns\n"
    "  --from A, --to B   the seeds, both included (default -2147483648 and 2147483647)\n"
    "  --shard I/N        only shard I (0 to N-1) of the range cut into N pieces that differ in size\n"
    "                     by at most one seed; the output ends with a line naming the search and the\n"
    "                     shard, written once the shard is searched whole, for worldtool merge\n"
    "  -j, --threads N    threads (default: one per core this process may use)\n"
    "  --limit K          stop after K matches (not with --shard)\n"
    "  --json             JSON Lines: one object per match\n"
    "  -o, --output FILE  write the results to FILE once the search is done, as a whole (a regular\n"
    "                     file through a temporary and a rename); a search stopped early leaves it\n"
    "  --checkpoint FILE  keep the position reached and the matches so far in FILE, every 5 seconds\n"
    "                     and on SIGTERM or SIGINT; the same command run again resumes from it, and\n"
    "                     it is removed once the results are written\n\n"
    "While standard error is a terminal a progress line shows there. SIGINT (Ctrl-C) or SIGTERM\n"
    "stops the search: without -o the matches found are printed, and the last log line tells how to\n"
    "resume. Ranges split cleanly: the searches of A to M and of M+1 to B print exactly the lines of\n"
    "the search of A to B.\n"
    "Exit status: 0 when the range was searched or the limit reached; 1 when a file could not be read\n"
    "or written, a failure worth a retry; 2 on a mistake a retry cannot mend (the command line, the\n"
    "node list, a checkpoint of another search or a damaged one); 130 after SIGINT and 143 after\n"
    "SIGTERM, once the checkpoint is written.\n";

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
    SearchPlan plan; // the seeds this run searches: the shard's, when one is asked for
    SeedRange range; // the seeds given
    std::optional<Shard> shard;
    bool json = false;
    std::string output;     // -o, or "" for the results on standard output as they are found
    std::string checkpoint; // "" for none

    // The search in find's own words, which a checkpoint must repeat to be resumed from.
    std::string words() const {
        std::string criteria = criteriaOptions(plan.criteria);
        std::string text = (criteria.empty() ? "" : criteria + " ") + "--from " + std::to_string(range.first) +
                           " --to " + std::to_string(range.last);
        if (shard)
            text += " --shard " + std::to_string(shard->index) + "/" + std::to_string(shard->count);
        if (json)
            text += " --json";
        if (plan.limit > 0)
            text += " --limit " + std::to_string(plan.limit);
        return text;
    }
};

// The command line as a request, or the status the command ends with at once.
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
        {"--shard", nullptr, true,
         [&](const char* value) {
             request.shard = parseShard(value);
             if (!request.shard)
                 usageError(COMMAND, "--shard needs I/N, shard I from 0 to N-1 of N from 1 to " +
                                         std::to_string(MAX_SHARDS) + ", not \"" + value + "\"");
             return request.shard.has_value();
         }},
        {"--threads", "-j", true, wholeNumber(COMMAND, "--threads", 1, MAX_THREADS, threads)},
        {"--limit", nullptr, true, wholeNumber(COMMAND, "--limit", 1, INT64_MAX, limit)},
        {"--json", nullptr, false, [&](const char*) { request.json = true; return true; }},
        outputOption(COMMAND, request.output),
        {"--checkpoint", nullptr, true, pathValue(COMMAND, "--checkpoint", request.checkpoint)},
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 0), HELP, out))
        return status;
    if (from > to) {
        usageError(COMMAND, "--from " + std::to_string(from) + " lies after --to " + std::to_string(to));
        return STATUS_FAILED;
    }
    request.range = {from, to};
    SeedRange seeds = request.range;
    if (request.shard) {
        if (request.shard->count > request.range.size()) {
            usageError(COMMAND, "--shard " + std::to_string(request.shard->index) + "/" +
                                    std::to_string(request.shard->count) + " cuts the " +
                                    counted(request.range.size(), "seed", "seeds") + " from " +
                                    std::to_string(from) + " to " + std::to_string(to) + " into more shards than seeds");
            return STATUS_FAILED;
        }
        if (limit > 0) {
            usageError(COMMAND, "--limit with --shard: a shard must search all of its seeds for merge");
            return STATUS_FAILED;
        }
        seeds = shardSeeds(request.range, *request.shard);
    }
    Criteria criteria;
    criteria.lakes = static_cast<int>(lakes);
    criteria.trees = static_cast<int>(trees);
    criteria.minOre = static_cast<int>(ore);
    criteria.longestFlat = static_cast<int>(flat);
    request.plan = {seeds.first, seeds.last, criteria, static_cast<int>(threads), limit};
    return std::nullopt;
}

// --- Reporting -----------------------------------------------------------------------------

// The matches, printed on `out` as they are found unless they go to an -o file, and kept whole
// when an -o file or a checkpoint needs them; and the progress line on standard error. Where
// both are one terminal the progress line is cleared before a match is printed and drawn again
// after, at the next tick.
class Reporter {
public:
    Reporter(const Request& request, FILE* out)
        : out(request.output.empty() ? out : nullptr), json(request.json),
          keep(!request.output.empty() || !request.checkpoint.empty()),
          total(request.plan.to - request.plan.from + 1), shown(isatty(STDERR_FILENO)),
          sharesTerminal(shown && this->out && isatty(fileno(this->out))), start(std::chrono::steady_clock::now()) {}

    // The matches of a checkpoint, found before this run, covering `searched` seeds.
    void resume(const std::string& lines, int64_t count, int64_t searched) {
        if (out)
            std::fputs(lines.c_str(), out);
        kept = lines;
        matches = count;
        already = searched;
    }

    // On a search thread, one call at a time, in seed order.
    void match(const Match& match) {
        std::lock_guard<std::mutex> lock(mutex);
        if (drawn && sharesTerminal) {
            std::fputs(CLEAR_LINE, stderr);
            drawn = false;
        }
        std::string line = matchLine(match, json);
        if (out)
            std::fputs(line.c_str(), out);
        if (keep)
            kept += line;
        matches++;
    }

    // On the calling thread, every tick: the matches so far shown, then the progress line.
    // Whether the matches could all be written so far.
    bool tick(int64_t searched) {
        std::lock_guard<std::mutex> lock(mutex);
        flush(); // matches show within a tick, without a write for each
        auto now = std::chrono::steady_clock::now();
        bool due = now - last >= PROGRESS_EVERY || (everDrawn && !drawn);
        if (!shown || !due)
            return printError == 0;
        last = now;
        double seconds = std::chrono::duration<double>(now - start).count();
        double rate = (searched - already) / seconds;
        std::string left = rate > 0 ? duration((total - searched) / rate) : "?";
        std::fprintf(stderr, "\r%5.1f%% done, %.0f seeds/s, %s, %s left\x1b[K", 100.0 * searched / total, rate,
                     counted(matches, "match", "matches").c_str(), left.c_str());
        drawn = everDrawn = true;
        return printError == 0;
    }

    // Whether every match printed has been written; after a failure, logged here, the rest are
    // dropped: a retry resumes from the checkpoint, which keeps them.
    bool printed() {
        std::lock_guard<std::mutex> lock(mutex);
        flush();
        if (printError == 0)
            return true;
        log(std::string(COMMAND) + ": " + writeFailure(RESULTS_STREAM, printError), LOG_ERROR);
        __fpurge(out);
        return false;
    }

    // The line that ends the output of a shard searched whole, printed after the matches.
    std::string endShard(const Request& request) {
        std::string line = formatShardLine({request.json, request.json ? criteriaJson(request.plan.criteria)
                                                                       : criteriaOptions(request.plan.criteria),
                                            request.range, *request.shard, matches});
        if (out)
            std::fputs(line.c_str(), out);
        return line;
    }

    int64_t found() const { return matches; }
    // The match lines found, when they are kept.
    const std::string& results() const { return kept; }

    // The progress line cleared, and the outcome in one log line. A search stopped before its
    // end says `why` and what follows in `after`.
    void finish(const Request& request, const SearchOutcome& outcome, const std::string& why,
                const std::string& after) {
        if (shown)
            std::fputs(CLEAR_LINE, stderr);
        const SearchPlan& plan = request.plan;
        std::string from = std::to_string(plan.from), last = std::to_string(outcome.last);
        std::string found = counted(matches, "match", "matches");
        std::string shard = request.shard ? "shard " + std::to_string(request.shard->index) + " of " +
                                                std::to_string(request.shard->count) + ", "
                                          : "";
        switch (outcome.end) {
        case SearchOutcome::COMPLETE:
            log("Searched " + shard + "the " + counted(plan.to - plan.from + 1, "seed", "seeds") + " from " + from +
                " to " + last + ": " + found);
            break;
        case SearchOutcome::LIMIT:
            if (outcome.last == plan.to)
                log("Stopped at the limit of " + found + " at seed " + last + ", the last of the range: every seed searched");
            else
                log("Stopped at the limit of " + found + ", after seed " + last + "; resume with --from " +
                    std::to_string(outcome.last + 1));
            break;
        case SearchOutcome::STOPPED:
            if (outcome.last < plan.from)
                log(why + " before any seed was searched: " + found + after);
            else
                log(why + ": every seed from " + from + " to " + last + " searched, " + found + after);
            break;
        }
    }

private:
    void flush() {
        if (out && printError == 0 && (std::fflush(out) != 0 || std::ferror(out)))
            printError = errno ? errno : EIO;
    }

    std::mutex mutex; // between the search thread that prints matches and the ticking thread
    FILE* const out;  // where matches are printed as they come, or null
    const bool json;
    const bool keep;
    const int64_t total;
    const bool shown;
    const bool sharesTerminal;
    const std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last = start;
    std::string kept;
    int64_t matches = 0;
    int64_t already = 0;    // seeds searched before this run
    int printError = 0;     // why printing the matches failed, once it has
    bool drawn = false;     // the progress line is on the screen now
    bool everDrawn = false; // it has been since the search began
};

// --- The checkpoint ------------------------------------------------------------------------

bool saveCheckpoint(const Request& request, const Reporter& reporter, int64_t next) {
    int error = replaceFile(request.checkpoint, formatCheckpoint({request.words(), next, reporter.results()}));
    if (error)
        log(std::string(COMMAND) + ": " + writeFailure(request.checkpoint, error), LOG_ERROR);
    return error == 0;
}

// Takes up the checkpoint, if there is one yet: the seed to search from, or the status the
// command ends with at once.
std::variant<int64_t, int> resume(const Request& request, Reporter& reporter) {
    const SearchPlan& plan = request.plan;
    const std::string& path = request.checkpoint;
    std::string text;
    int error = readFile(path, [&](const char* data, size_t size) { text.append(data, size); });
    if (error == ENOENT)
        return plan.from;
    if (error) {
        log(std::string(COMMAND) + ": " + readFailure(path, error), LOG_ERROR);
        return STATUS_RETRY;
    }
    std::optional<Checkpoint> checkpoint = readCheckpoint(text);
    if (checkpoint && checkpoint->search != request.words()) {
        log(std::string(COMMAND) + ": checkpoint " + path + " belongs to another search (" + checkpoint->search +
                ") than this one (" + request.words() + "); give another path, or remove it to search anew",
            LOG_ERROR);
        return STATUS_FAILED;
    }
    std::string problem;
    std::optional<int64_t> count;
    if (checkpoint && checkpoint->next >= plan.from && checkpoint->next <= plan.to + 1)
        count = countMatchLines(checkpoint->lines, request.json, {plan.from, checkpoint->next - 1}, problem);
    if (!count || (plan.limit > 0 && *count > plan.limit)) {
        log(std::string(COMMAND) + ": checkpoint " + path + " is damaged" +
                (problem.empty() ? "" : " (its match line " + problem + ")") + "; remove it to search anew",
            LOG_ERROR);
        return STATUS_FAILED;
    }
    reporter.resume(checkpoint->lines, *count, checkpoint->next - plan.from);
    std::string reached = checkpoint->next == plan.from
                              ? "no seed searched yet"
                              : "every seed from " + std::to_string(plan.from) + " to " +
                                    std::to_string(checkpoint->next - 1) + " searched, " +
                                    counted(*count, "match", "matches");
    log("Resuming from checkpoint " + path + ": " + reached);
    return checkpoint->next;
}

// --- Running -------------------------------------------------------------------------------

// How a run ended: the search's outcome over the whole plan, and what stopped it early.
struct RunEnd {
    SearchOutcome outcome;
    int signal = 0;                // the stop signal, when one stopped it
    bool checkpointFailed = false; // the checkpoint could not be written
};

// The search from seed `next` until its end, the limit, a stop signal or a failed write; with a
// checkpoint, in stretches that each end with the checkpoint written.
RunEnd run(const Request& request, int64_t next, Reporter& reporter) {
    const SearchPlan& plan = request.plan;
    bool checkpointed = !request.checkpoint.empty();
    RunEnd end;
    for (;;) {
        if (plan.limit > 0 && reporter.found() == plan.limit) {
            end.outcome = {SearchOutcome::LIMIT, reporter.found(), next - 1};
            return end;
        }
        if (next > plan.to) {
            end.outcome = {SearchOutcome::COMPLETE, reporter.found(), plan.to};
            return end;
        }
        SearchPlan stretch = plan;
        stretch.from = next;
        stretch.limit = plan.limit > 0 ? plan.limit - reporter.found() : 0;
        auto stretchEnd = std::chrono::steady_clock::now() + CHECKPOINT_EVERY;
        bool printing = true;
        SearchOutcome outcome = search(
            stretch, [&](const Match& match) { reporter.match(match); },
            [&](int64_t searched) {
                printing = reporter.tick(next - plan.from + searched);
                return printing && !StopSignals::received() &&
                       (!checkpointed || std::chrono::steady_clock::now() < stretchEnd);
            },
            TICK);
        next = outcome.last + 1;
        end.outcome = {outcome.end, reporter.found(), outcome.last};
        end.signal = StopSignals::received();
        if (outcome.end != SearchOutcome::STOPPED || end.signal || !printing)
            return end;
        if (!saveCheckpoint(request, reporter, next)) {
            end.checkpointFailed = true;
            return end;
        }
    }
}

// What follows the line of a search stopped early: where its matches are, and how to go on.
std::string afterStop(const Request& request, const RunEnd& end, bool printed) {
    if (end.checkpointFailed)
        return "; run the same command again to resume from the checkpoint written last";
    if (!request.checkpoint.empty())
        return ", kept in checkpoint " + request.checkpoint + "; run the same command again to resume";
    if (!request.output.empty())
        return "; nothing written to " + outputName(request.output) + " (with --checkpoint, a search run again resumes)";
    if (!printed)
        return ", not all of them printed (with --checkpoint, a search run again resumes)";
    if (request.shard)
        return "; the output lacks its shard line (with --checkpoint, a search run again resumes)";
    return "; resume with --from " + std::to_string(end.outcome.last + 1);
}

} // namespace

int findCommand(int argc, char** argv, FILE* out) {
    Request request;
    if (std::optional<int> status = parse(argc, argv, out, request))
        return *status;
    startGame();
    if (!haveGeneratorNodes(COMMAND))
        return STATUS_FAILED;
    Reporter reporter(request, out);
    int64_t next = request.plan.from;
    if (!request.checkpoint.empty()) {
        std::variant<int64_t, int> resumed = resume(request, reporter);
        if (const int* status = std::get_if<int>(&resumed))
            return *status;
        next = std::get<int64_t>(resumed);
    }
    StopSignals signals;
    // Written before the search begins, so that a path that cannot take it fails at once.
    if (!request.checkpoint.empty() && !saveCheckpoint(request, reporter, next))
        return STATUS_RETRY;

    RunEnd end = run(request, next, reporter);
    const SearchOutcome& outcome = end.outcome;
    bool done = outcome.end != SearchOutcome::STOPPED;
    std::string closing = outcome.end == SearchOutcome::COMPLETE && request.shard ? reporter.endShard(request) : "";
    bool written = reporter.printed();
    if (written && done && !request.output.empty())
        written = writeOutput(COMMAND, request.output, reporter.results() + closing, out);
    reporter.finish(request, outcome, end.signal ? "Interrupted" : "Stopped", afterStop(request, end, written));
    if (end.checkpointFailed)
        return STATUS_RETRY;
    if (request.checkpoint.empty())
        return !written ? STATUS_RETRY : end.signal ? statusAfter(end.signal) : STATUS_OK;
    if (written && done) {
        if (unlink(request.checkpoint.c_str()) != 0 && errno != ENOENT)
            log(std::string(COMMAND) + ": cannot remove " + request.checkpoint + ": " + std::strerror(errno), LOG_WARNING);
        return STATUS_OK;
    }
    // Stopped early, or the results not written: the checkpoint keeps what a run again needs.
    if (!saveCheckpoint(request, reporter, outcome.last + 1) || !written)
        return STATUS_RETRY;
    return statusAfter(end.signal);
}
