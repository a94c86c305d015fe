// worldtool find: a search of a range of seeds for worlds with given features, on every core. In
// four parts: the command line parsed into a request, the files it keeps (a checkpoint and the
// matches file its matches go into as they are found, so that memory stays flat), the search run
// (in stretches of a few seconds when a checkpoint is kept, which is written between them), and
// its report (the matches, the progress line on a terminal, the results put where -o says, and
// the line that tells how it ended).
#include "core/fileerror.h"
#include "core/printable.h"
#include "core/words.h"
#include "core/game.h"
#include "core/map.h"
#include "core/replacefile.h"
#include "core/words.h"
#include "worldtool/checkpoint.h"
#include "worldtool/funnel.h"
#include "worldtool/commands.h"
#include "seedsearch/matchline.h"
#include "worldtool/matchfile.h"
#include "worldtool/options.h"
#include "worldtool/outputfile.h"
#include "worldtool/resume.h"
#include "worldtool/samefile.h"
#include "worldtool/seedlist.h"
#include "worldtool/search.h"
#include "worldtool/shard.h"
#include "worldtool/shardline.h"
#include "worldtool/stopsignals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sched.h>
#include <stdio_ext.h>
#include <string>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

const char* const COMMAND = "find";
constexpr long long MAX_THREADS = 1024;
constexpr auto TICK = std::chrono::milliseconds(50); // how soon a stop signal is noticed
constexpr auto PROGRESS_EVERY = std::chrono::milliseconds(500);
constexpr auto CHECKPOINT_EVERY = std::chrono::seconds(5);
const char* const CLEAR_LINE = "\r\x1b[K";
const char* const PROGRESS_SEPARATOR = ", ";
// Where a search whose results go to standard output or through a file keeps its matches until
// they are written, without a checkpoint to keep them beside.
const char* const DEFAULT_TEMPORARY_DIRECTORY = "/tmp";

const char* const HELP_TOP =
    "usage: worldtool find [CRITERIA] [--from A] [--to B | --seeds FILE] [--shard I/N] [-j THREADS]\n"
    "                      [--limit K] [--json] [--funnel] [-o FILE] [--checkpoint FILE]\n"
    "Searches the seeds from A to B (or those listed in FILE) for worlds with the features asked\n"
    "for, each world exactly as server makes it for that seed, and prints one line per match, in\n"
    "seed order, with its figures.\n\n"
    "Criteria: N is exactly N, N..M from N to M, N.. at least N and ..M at most M.\n";

const char* const HELP_REST =
    "Each match line gives the lakes, trees, ore and longest flat stretch, then the figure of each\n"
    "other criterion asked: \"highest 14\", \"lake at 12..20\" (its columns), \"tree at 31\".\n\n"
    "  --from A, --to B   the seeds, both included (default -2147483648 and 2147483647)\n"
    "  --seeds FILE       only the seeds listed in FILE (- for standard input), in seed order: the\n"
    "                     output of find or merge (text or JSON Lines) or seeds one a line\n"
    "  --shard I/N        only shard I (0 to N-1) of the range (or list) cut into N pieces that\n"
    "                     differ in size by at most one seed; the output ends with a line naming the\n"
    "                     search and the shard, written once the shard is searched whole, for merge\n"
    "  -j, --threads N    threads (default: one per core this process may use)\n"
    "  --limit K          stop after K matches (not with --shard)\n"
    "  --json             JSON Lines: one object per match\n"
    "  --funnel           at the end, on standard error: for each criterion, in the order the\n"
    "                     search decides them, how many seeds reached it and how many it let through\n"
    "  -o, --output FILE  write the results to FILE once the search is done, as a whole (a regular\n"
    "                     file by a rename of the file they went into as they were found); a\n"
    "                     search stopped early leaves it as it was\n"
    "  --checkpoint FILE  keep the position reached in FILE, and the matches so far in its matches\n"
    "                     file .FILE.matches beside it, every 5 seconds and on SIGTERM or SIGINT;\n"
    "                     the same command run again resumes from it, and both are removed once\n"
    "                     the results are written\n\n"
    "While standard error is a terminal a progress line shows there. SIGINT (Ctrl-C) or SIGTERM\n"
    "stops the search: without -o the matches found are printed, and the last log line tells how to\n"
    "resume. Ranges split cleanly: the searches of A to M and of M+1 to B print exactly the lines of\n"
    "the search of A to B.\n";

// The help: its criteria made from the table, an option a line.
std::string help() {
    constexpr size_t OPTION_WIDTH = 21;
    std::string text = HELP_TOP;
    auto line = [&](const std::string& option, const std::string& meaning) {
        text += "  " + option + std::string(option.size() < OPTION_WIDTH - 2 ? OPTION_WIDTH - 2 - option.size() : 1, ' ') +
                meaning + "\n";
    };
    for (const CriterionRow& row : CRITERION_TABLE) {
        std::string reach = std::to_string(row.reach.first) + " to " + std::to_string(row.reach.last);
        line(std::string(row.option) + (row.reads == Reads::VALUE ? " N" : " A..B"),
             std::string(row.help) + ", " + reach);
    }
    for (const CriterionRow& row : CRITERION_TABLE)
        if (row.atLeastOption)
            line(std::string(row.atLeastOption) + " N", std::string("as ") + row.option + " N..");
    return text + HELP_REST;
}

const std::vector<ExitStatus> EXIT_STATUSES = {
    {STATUS_OK, "the range searched, or the limit reached, and the results written"},
    {STATUS_RETRY, "worth a retry, which resumes from the checkpoint: a file could not be read or written (the "
                   "checkpoint, its matches file, -o, standard output), another search was using the checkpoint or "
                   "the output, or memory or threads ran out"},
    {STATUS_FAILED, "a mistake that a retry cannot mend: the command line (one file given for two of its files), the "
                    "node list, a checkpoint of another search or a damaged one"},
    {128 + SIGINT, "stopped by SIGINT (Ctrl-C), once the checkpoint is written"},
    {128 + SIGTERM, "stopped by SIGTERM, once the checkpoint is written"},
};

std::string temporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : DEFAULT_TEMPORARY_DIRECTORY;
}

int usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return CPU_COUNT(&cores);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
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
    // The seeds given: a range, or for a list of seeds the positions 0 to count - 1 in it.
    SeedRange range;
    std::optional<Shard> shard;
    bool json = false;
    bool funnel = false;
    std::string output;     // -o, or "" for the results on standard output as they are found
    std::string checkpoint; // "" for none
    std::string seedsPath;  // --seeds, or "" for a range
    std::vector<int32_t> listed; // the seeds it lists, rising

    bool searchesList() const { return !seedsPath.empty(); }
    // Whether the matches are printed on standard output as they are found.
    bool printsAsFound() const { return output.empty(); }
    // Whether the matches go into a matches file as they are found: for the checkpoint, or for
    // the -o file, which takes them once the search is done.
    bool keepsMatches() const { return !output.empty() || !checkpoint.empty(); }
    // The matches file's path: beside the checkpoint, else beside the -o file it will become;
    // "" for one of no name, for results that go to standard output or through a file.
    std::string matchesPath;

    // How an error line names the matches file: a checkpoint's by its name, the temporary of a
    // replaced -o file as that file, one of no name by its directory.
    std::string matchesName() const {
        if (!checkpoint.empty())
            return matchesPath;
        return matchesPath.empty() ? temporaryDirectory() + "/" : outputName(output);
    }

    // The seeds searched of this run's plan before seed `next`.
    int64_t searchedBefore(int64_t next) const {
        if (!searchesList())
            return next - plan.from;
        return std::lower_bound(listed.begin(), listed.end(), next) -
               std::lower_bound(listed.begin(), listed.end(), plan.from);
    }

    // The search's seeds in find's own words: the range, or the list by its count and CRC-32.
    std::string seedWords() const {
        if (!searchesList())
            return "--from " + std::to_string(range.first) + " --to " + std::to_string(range.last);
        ListedSeeds id = listedSeeds(listed);
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(id.crc));
        return "--seeds " + std::to_string(id.count) + " listed, crc32 " + crc;
    }

    // The search in find's own words, which a checkpoint must repeat to be resumed from.
    std::string words() const {
        std::string criteria = criteriaOptions(plan.criteria);
        std::string text = (criteria.empty() ? "" : criteria + " ") + seedWords();
        if (shard)
            text += " --shard " + std::to_string(shard->index) + "/" + std::to_string(shard->count);
        if (json)
            text += " --json";
        if (plan.limit > 0)
            text += " --limit " + std::to_string(plan.limit);
        if (funnel)
            text += " --funnel";
        return text;
    }
};

// The option of a criterion (`atLeast`: its older option), its values stored in `criteria`.
Option criterionOption(const CriterionRow& row, bool atLeast, Criteria& criteria) {
    return {atLeast ? row.atLeastOption : row.option, nullptr, true, [&row, atLeast, &criteria](const char* value) {
                ValuesProblem problem;
                criteria[row.criterion] = readValues(row, value, atLeast, problem);
                if (!criteria[row.criterion])
                    usageError(COMMAND, valuesMessage(row, printable(value), atLeast, problem));
                return criteria[row.criterion].has_value();
            }};
}

// The command line as a request, or the status the command ends with at once.
std::optional<int> parse(int argc, char** argv, FILE* out, Request& request) {
    long long from = INT32_MIN, to = INT32_MAX, threads = usableCores(), limit = 0;
    bool rangeGiven = false;
    Criteria criteria;
    std::vector<Option> options;
    for (const CriterionRow& row : CRITERION_TABLE) {
        options.push_back(criterionOption(row, false, criteria));
        if (row.atLeastOption)
            options.push_back(criterionOption(row, true, criteria));
    }
    auto seed = [&](const char* option, long long& target) {
        std::function<bool(const char*)> take = wholeNumber(COMMAND, option, INT32_MIN, INT32_MAX, target);
        return [take, &rangeGiven](const char* value) { return (rangeGiven = true) && take(value); };
    };
    std::vector<Option> others = {
        {"--from", nullptr, true, seed("--from", from)},
        {"--to", nullptr, true, seed("--to", to)},
        {"--seeds", nullptr, true, pathValue(COMMAND, "--seeds", request.seedsPath)},
        {"--shard", nullptr, true,
         [&](const char* value) {
             request.shard = parseShard(value);
             if (!request.shard)
                 usageError(COMMAND, "--shard needs I/N, shard I from 0 to N-1 of N from 1 to " +
                                         std::to_string(MAX_SHARDS) + ", not " + quotedPrintable(value));
             return request.shard.has_value();
         }},
        {"--threads", "-j", true, wholeNumber(COMMAND, "--threads", 1, MAX_THREADS, threads)},
        {"--limit", nullptr, true, wholeNumber(COMMAND, "--limit", 1, INT64_MAX, limit)},
        {"--json", nullptr, false, [&](const char*) { request.json = true; return true; }},
        {"--funnel", nullptr, false, [&](const char*) { request.funnel = true; return true; }},
        outputOption(COMMAND, request.output),
        {"--checkpoint", nullptr, true, pathValue(COMMAND, "--checkpoint", request.checkpoint)},
    };
    options.insert(options.end(), others.begin(), others.end());
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 0),
                                               withExitStatuses(help().c_str(), EXIT_STATUSES).c_str(), out))
        return status;
    if (request.searchesList() && rangeGiven) {
        usageError(COMMAND, "--seeds with --from or --to: the list gives the seeds to search");
        return STATUS_FAILED;
    }
    if (from > to) {
        usageError(COMMAND, "--from " + std::to_string(from) + " lies after --to " + std::to_string(to));
        return STATUS_FAILED;
    }
    if (request.shard && limit > 0) {
        usageError(COMMAND, "--limit with --shard: a shard must search all of its seeds for merge");
        return STATUS_FAILED;
    }
    if (request.searchesList()) {
        // Read whole before anything is searched or printed, so that a line refused ends the
        // command before any output.
        std::string problem;
        int error = readSeedList(request.seedsPath, request.listed, problem);
        if (error) {
            log(std::string(COMMAND) + ": " + problem, LOG_ERROR);
            return error < 0 ? STATUS_FAILED : STATUS_RETRY;
        }
        request.range = {0, static_cast<int64_t>(request.listed.size()) - 1};
    } else {
        request.range = {from, to};
    }
    SeedRange seeds = request.range;
    if (request.shard) {
        if (request.shard->count > request.range.size()) {
            std::string cut = request.searchesList() ? counted(request.range.size(), "seed", "seeds") + " listed in " +
                                                           printable(request.seedsPath)
                                                     : counted(request.range.size(), "seed", "seeds") + " from " +
                                                           std::to_string(from) + " to " + std::to_string(to);
            usageError(COMMAND, "--shard " + std::to_string(request.shard->index) + "/" +
                                    std::to_string(request.shard->count) + " cuts the " + cut +
                                    " into more shards than seeds");
            return STATUS_FAILED;
        }
        seeds = shardSeeds(request.range, *request.shard);
    }
    if (request.searchesList()) {
        // The list's positions as the seeds there; none for a list of none.
        seeds = request.listed.empty() ? SeedRange{0, -1}
                                       : SeedRange{request.listed[seeds.first], request.listed[seeds.last]};
    }
    request.plan = {seeds.first, seeds.last, criteria, static_cast<int>(threads), limit};
    request.plan.funnel = request.funnel;
    if (request.searchesList())
        request.plan.listed = &request.listed;
    if (!request.checkpoint.empty())
        request.matchesPath = matchesFileOf(request.checkpoint);
    else if (!request.output.empty() && replacesOutput(request.output))
        request.matchesPath = matchesFileOf(request.output);
    return std::nullopt;
}

// --- Reporting -----------------------------------------------------------------------------

// The width of the terminal on standard error, or 0 where it tells none.
size_t terminalWidth() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// As many of the parts, in order, as fit in `width` columns, leaving the last column free so that
// the line never wraps (and so can be cleared whole); the first part alone cut to fit when even
// it does not. Width 0 is no limit.
std::string fitted(const std::vector<std::string>& parts, size_t width) {
    std::string line;
    for (const std::string& part : parts) {
        std::string longer = line.empty() ? part : line + PROGRESS_SEPARATOR + part;
        if (width > 0 && longer.size() >= width)
            return line.empty() ? longer.substr(0, width - 1) : line;
        line = longer;
    }
    return line;
}

// The matches, printed on `out` as they are found unless they go to an -o file, and written into
// the matches file when there is one; and the progress line on standard error. Where both are
// one terminal the progress line is cleared before a match is printed and drawn again after, at
// the next tick.
class Reporter {
public:
    Reporter(const Request& request, FILE* out, MatchFile* matches)
        : out(request.printsAsFound() ? out : nullptr), json(request.json), criteria(request.plan.criteria),
          kept(matches), total(request.plan.seeds()), shown(isatty(STDERR_FILENO)),
          sharesTerminal(shown && this->out && isatty(fileno(this->out))), start(std::chrono::steady_clock::now()) {}

    // The matches of a checkpoint, found before this run and in the matches file already: `count`
    // of them over `searched` seeds, the output's closing line among them when `closed`, and the
    // funnel of those seeds.
    void resume(int64_t count, int64_t searched, bool closed, const Funnel& before) {
        matches = count;
        already = searched;
        ended = closed;
        funnel = before;
    }

    // The funnel of a stretch of the search, which follows the seeds counted so far.
    void addFunnel(const Funnel& stretch) { funnel.add(stretch); }
    const Funnel& funnelSoFar() const { return funnel; }

    // On a search thread, one call at a time, in seed order.
    void match(const Match& match) {
        std::lock_guard<std::mutex> lock(mutex);
        if (drawn && sharesTerminal) {
            std::fputs(CLEAR_LINE, stderr);
            drawn = false;
        }
        std::string line = matchLine(match, criteria, json);
        if (out)
            std::fputs(line.c_str(), out);
        if (kept)
            kept->append(line);
        matches++;
    }

    // On the calling thread, every tick: the matches so far shown, then the progress line.
    // Whether the matches could all be written so far.
    bool tick(int64_t searched) {
        std::lock_guard<std::mutex> lock(mutex);
        flush(); // matches show within a tick, without a write for each
        bool writing = printError == 0 && (!kept || kept->error() == 0);
        auto now = std::chrono::steady_clock::now();
        bool due = now - last >= PROGRESS_EVERY || (everDrawn && !drawn);
        if (!shown || !due)
            return writing;
        last = now;
        double seconds = std::chrono::duration<double>(now - start).count();
        double rate = (searched - already) / seconds;
        std::string left = rate > 0 ? duration((total - searched) / rate) : "?";
        char done[16], speed[32];
        std::snprintf(done, sizeof done, "%5.1f%% done", 100.0 * searched / total);
        std::snprintf(speed, sizeof speed, "%.0f seeds/s", rate);
        std::string line = fitted({done, speed, counted(matches, "match", "matches"), left + " left"}, terminalWidth());
        std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
        drawn = everDrawn = true;
        return writing;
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

    // The line that ends the output of a shard searched whole, after the matches: printed, and
    // written into the matches file, unless a resumed checkpoint held it already.
    void endShard(const Request& request) {
        if (ended)
            return;
        std::string line = shardLineAfter(request, matches, funnel);
        if (out)
            std::fputs(line.c_str(), out);
        if (kept)
            kept->append(line);
        ended = true;
    }

    int64_t found() const { return matches; }
    // Whether the output's closing line, where it has one, is written.
    bool closed() const { return ended; }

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
        const bool listed = request.searchesList();
        switch (outcome.end) {
        case SearchOutcome::COMPLETE:
            log("Searched " + shard + "the " + counted(total, "seed", "seeds") + (listed ? " listed" : "") +
                (total > 0 ? " from " + from + " to " + last : "") + ": " + found + after);
            break;
        case SearchOutcome::LIMIT:
            if (outcome.last == plan.to)
                log("Stopped at the limit of " + found + " at seed " + last + ", the last of the " +
                    (listed ? "list" : "range") + ": every seed searched" + after);
            else
                log("Stopped at the limit of " + found + ", after seed " + last +
                    (listed ? "" : "; resume with --from " + std::to_string(outcome.last + 1)) + after);
            break;
        case SearchOutcome::STOPPED:
            if (outcome.last < plan.from)
                log(why + " before any seed was searched: " + found + after);
            else
                log(why + ": every seed " + (listed ? "listed " : "") + "from " + from + " to " + last + " searched, " +
                    found + after);
            break;
        }
        if (request.funnel)
            for (const std::string& line : funnelLines(criteria, funnel))
                log(line);
    }

    // The shard line of the request's shard holding `count` matches, with the shard's `funnel`
    // where the request asks for one; with its line feed.
    static std::string shardLineAfter(const Request& request, int64_t count, const Funnel& funnel) {
        const Criteria& criteria = request.plan.criteria;
        ShardLine line{request.json, request.json ? criteriaJson(criteria) : criteriaOptions(criteria),
                       criteria, request.range, std::nullopt, *request.shard, {request.plan.from, request.plan.to},
                       count, std::nullopt};
        if (request.searchesList())
            line.listed = listedSeeds(request.listed);
        if (request.funnel)
            line.funnel = funnel;
        return formatShardLine(line);
    }

private:
    void flush() {
        if (out && printError == 0 && (std::fflush(out) != 0 || std::ferror(out)))
            printError = errno ? errno : EIO;
    }

    std::mutex mutex;       // between the search thread that prints matches and the ticking thread
    FILE* const out;        // where matches are printed as they come, or null
    const bool json;
    const Criteria criteria;
    MatchFile* const kept;  // where matches are written as they come, or null
    const int64_t total;
    const bool shown;
    const bool sharesTerminal;
    const std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last = start;
    int64_t matches = 0;
    int64_t already = 0;    // seeds searched before this run
    bool ended = false;     // the shard line is written
    int printError = 0;     // why printing the matches failed, once it has
    bool drawn = false;     // the progress line is on the screen now
    bool everDrawn = false; // it has been since the search began
    Funnel funnel;          // of the seeds searched so far, where the request counts it
};

// --- The files -----------------------------------------------------------------------------

// The files a run writes, each as its command line names it, for the check that they are apart.
std::vector<NamedFile> writtenFiles(const Request& request, FILE* out) {
    std::vector<NamedFile> files;
    if (!request.output.empty() && !namesStandardOutput(request.output))
        files.push_back({"-o " + request.output, request.output});
    if (!request.checkpoint.empty())
        files.push_back({"--checkpoint " + request.checkpoint, request.checkpoint});
    if (!request.matchesPath.empty())
        files.push_back({"the matches file " + request.matchesPath, request.matchesPath});
    if (request.printsAsFound() || namesStandardOutput(request.output))
        files.push_back({"standard output", "", fileno(out)});
    return files;
}

// The search a checkpoint must belong to.
SavedSearch savedSearch(const Request& request) {
    SavedSearch saved{request.words(), request.json, {request.plan.from, request.plan.to}, request.plan.criteria,
                      request.plan.limit, nullptr};
    if (request.shard)
        saved.closing = [&request](int64_t count, const Funnel& funnel) {
            return Reporter::shardLineAfter(request, count, funnel);
        };
    saved.listed = request.searchesList() ? &request.listed : nullptr;
    saved.funnel = request.funnel;
    saved.searchedBefore = [&request](int64_t next) { return request.searchedBefore(next); };
    return saved;
}

// Opens the matches file: the one the checkpoint or the -o file names, or one of no name in the
// temporary directory. On failure logs it, naming the file the command line named, and returns
// the status to end with.
std::optional<int> openMatches(const Request& request, MatchFile& matches) {
    std::string path = request.matchesPath;
    int error = 0;
    if (path.empty()) {
        error = matches.openUnnamed(temporaryDirectory());
    } else {
        bool made = false;
        error = matches.open(path, made);
        // Without a checkpoint, the file is this run's alone; with one, it is the checkpoint's,
        // unless this run made it and ends before it writes the checkpoint.
        if (error == 0 && (request.checkpoint.empty() || made))
            matches.removeWhenClosed();
    }
    std::string named = !request.checkpoint.empty() ? request.checkpoint : request.matchesName();
    if (error == EWOULDBLOCK) {
        std::string option = request.checkpoint.empty() ? "-o " : "--checkpoint ";
        log(std::string(COMMAND) + ": another search is using " + option + named + " now (it holds " + path +
                "); let it end, or stop it, before running this one",
            LOG_ERROR);
        return STATUS_RETRY;
    }
    if (error) {
        log(std::string(COMMAND) + ": " + writeFailure(named, error), LOG_ERROR);
        return STATUS_RETRY;
    }
    return std::nullopt;
}

// The matches file flushed to disk, then the checkpoint that records it, `closed` when the
// matches file ends with the output's closing line. Whether both were written; logs a failure.
bool saveCheckpoint(const Request& request, MatchFile& matches, int64_t next, bool closed, const Funnel& funnel) {
    if (int error = matches.sync()) {
        log(std::string(COMMAND) + ": " + writeFailure(request.matchesName(), error), LOG_ERROR);
        return false;
    }
    std::vector<int64_t> counts = request.funnel ? funnelNumbers(request.plan.criteria, funnel) : std::vector<int64_t>();
    int error = replaceFile(request.checkpoint, formatCheckpoint({request.words(), next, matches.kept(), closed, counts}));
    if (error)
        log(std::string(COMMAND) + ": " + writeFailure(request.checkpoint, error), LOG_ERROR);
    return error == 0;
}

// Takes up the checkpoint, if there is one yet: the seed to search from, or the status the
// command ends with at once.
std::optional<int> takeUp(const Request& request, MatchFile& matches, Reporter& reporter, FILE* out, int64_t& next) {
    const std::string& path = request.checkpoint;
    Resumed resumed = resume(savedSearch(request), path, matches);
    switch (resumed.end) {
    case Resumed::FRESH:
        return std::nullopt;
    case Resumed::REFUSED:
        log(std::string(COMMAND) + ": " + resumed.problem, LOG_ERROR);
        return STATUS_FAILED;
    case Resumed::FAILED:
        log(std::string(COMMAND) + ": " + resumed.problem, LOG_ERROR);
        return STATUS_RETRY;
    case Resumed::STOPPED:
        log("Interrupted while reading checkpoint " + path +
            ", before any seed was searched; it is left as it was, and the same command run again resumes from it");
        return statusAfter(StopSignals::received());
    case Resumed::RESUMED:
        break;
    }
    const SearchPlan& plan = request.plan;
    // Matches printed as they are found are printed again: the output of a run stopped before
    // is not this run's.
    if (request.printsAsFound())
        if (int error = placeResults(matches, "-", false, out)) {
            log(std::string(COMMAND) + ": " + writeFailure(RESULTS_STREAM, error), LOG_ERROR);
            return STATUS_RETRY;
        }
    reporter.resume(resumed.matches, request.searchedBefore(resumed.next), resumed.closed, resumed.funnel);
    next = resumed.next;
    std::string reached = next == plan.from ? "no seed searched yet"
                                            : "every seed from " + std::to_string(plan.from) + " to " +
                                                  std::to_string(next - 1) + " searched, " +
                                                  counted(resumed.matches, "match", "matches");
    log("Resuming from checkpoint " + path + ": " + reached);
    return std::nullopt;
}

// --- Running -------------------------------------------------------------------------------

// How a run ended: the search's outcome over the whole plan, and what stopped it early.
struct RunEnd {
    SearchOutcome outcome;
    int signal = 0;                // the stop signal, when one stopped it
    bool checkpointFailed = false; // the checkpoint (or the matches file before it) could not be written
    bool matchesFailed = false;    // a write into the matches file failed
};

// The search from seed `next` until its end, the limit, a stop signal or a failed write; with a
// checkpoint, in stretches that each end with the checkpoint written.
RunEnd run(const Request& request, int64_t next, Reporter& reporter, MatchFile& matches) {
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
        bool writing = true;
        SearchOutcome outcome = search(
            stretch, [&](const Match& match) { reporter.match(match); },
            [&](int64_t searched) {
                writing = reporter.tick(request.searchedBefore(next) + searched);
                return writing && !StopSignals::received() &&
                       (!checkpointed || std::chrono::steady_clock::now() < stretchEnd);
            },
            TICK);
        next = outcome.last + 1;
        reporter.addFunnel(outcome.funnel);
        end.outcome = {outcome.end, reporter.found(), outcome.last};
        end.signal = StopSignals::received();
        end.matchesFailed = request.keepsMatches() && matches.error() != 0;
        if (end.matchesFailed)
            log(std::string(COMMAND) + ": " + writeFailure(request.matchesName(), matches.error()), LOG_ERROR);
        if (outcome.end != SearchOutcome::STOPPED || end.signal || !writing)
            return end;
        if ((end.checkpointFailed = !saveCheckpoint(request, matches, next, false, reporter.funnelSoFar())))
            return end;
    }
}

// What follows the line of a search stopped early, or of one whose results were not written:
// where its matches are, and how to go on.
std::string afterStop(const Request& request, bool failed, bool printed, const SearchOutcome& outcome) {
    if (!request.checkpoint.empty() && failed)
        return "; run the same command again to resume from the checkpoint written last";
    if (!request.checkpoint.empty())
        return ", kept in checkpoint " + request.checkpoint + "; run the same command again to resume";
    if (!request.output.empty())
        return "; nothing written to " + outputName(request.output) + " (with --checkpoint, a search run again resumes)";
    if (!printed)
        return ", not all of them printed (with --checkpoint, a search run again resumes)";
    if (request.shard)
        return "; the output lacks its shard line (with --checkpoint, a search run again resumes)";
    if (request.searchesList())
        return " (with --checkpoint, a search run again resumes)";
    return "; resume with --from " + std::to_string(outcome.last + 1);
}

// The search's results put where -o says, after the shard line when the search made one: with a
// checkpoint, which first records the matches file as the whole output, so that a run again
// after a kill at any moment from here on puts the same file in place. Logs a failure.
bool placeOutput(const Request& request, MatchFile& matches, const SearchOutcome& outcome, bool closed,
                 const Funnel& funnel, FILE* out) {
    if (int error = matches.sync()) {
        log(std::string(COMMAND) + ": " + writeFailure(request.matchesName(), error), LOG_ERROR);
        return false;
    }
    if (!request.checkpoint.empty() && !saveCheckpoint(request, matches, outcome.last + 1, closed, funnel))
        return false;
    if (int error = placeResults(matches, request.output, request.checkpoint.empty(), out)) {
        log(std::string(COMMAND) + ": " + writeFailure(outputName(request.output), error), LOG_ERROR);
        return false;
    }
    return true;
}

int find(int argc, char** argv, FILE* out) {
    Request request;
    if (std::optional<int> status = parse(argc, argv, out, request))
        return *status;
    if (std::optional<std::string> shared = sharedFile(writtenFiles(request, out), {})) {
        log(std::string(COMMAND) + ": " + *shared + ", which would write one over the other; give each a file of its own",
            LOG_ERROR);
        return STATUS_FAILED;
    }
    const Registry& registry = startGame();
    if (int signal = StopSignals::received()) {
        log("Interrupted during start-up, before any seed was searched");
        return statusAfter(signal);
    }
    if (!haveGeneratorNodes(registry, COMMAND))
        return STATUS_FAILED;
    // Checked now, so that an -o that cannot take the results fails before the search, not after.
    if (!request.output.empty())
        if (int error = checkOutput(request.output)) {
            log(std::string(COMMAND) + ": " + writeFailure(outputName(request.output), error), LOG_ERROR);
            return STATUS_RETRY;
        }
    MatchFile matches;
    if (request.keepsMatches())
        if (std::optional<int> status = openMatches(request, matches))
            return *status;
    Reporter reporter(request, out, request.keepsMatches() ? &matches : nullptr);
    int64_t next = request.plan.from;
    if (!request.checkpoint.empty()) {
        if (std::optional<int> status = takeUp(request, matches, reporter, out, next))
            return *status;
        // Written before the search begins, so that a path that cannot take it fails at once.
        if (!saveCheckpoint(request, matches, next, reporter.closed(), reporter.funnelSoFar()))
            return STATUS_RETRY;
        matches.keepWhenClosed();
    } else if (request.keepsMatches()) {
        // Left by a run of this output killed before its end: this run starts it anew.
        if (int error = matches.cut(Kept{})) {
            log(std::string(COMMAND) + ": " + writeFailure(request.matchesName(), error), LOG_ERROR);
            return STATUS_RETRY;
        }
    }

    RunEnd end = run(request, next, reporter, matches);
    const SearchOutcome& outcome = end.outcome;
    bool failed = end.checkpointFailed || end.matchesFailed;
    bool done = outcome.end != SearchOutcome::STOPPED && !failed;
    if (done && outcome.end == SearchOutcome::COMPLETE && request.shard)
        reporter.endShard(request);
    bool printed = reporter.printed();
    // A failed placement leaves the checkpoint it wrote, or the one before: a run again resumes from it.
    if (printed && done && !request.output.empty() && !placeOutput(request, matches, outcome, reporter.closed(), reporter.funnelSoFar(), out)) {
        failed = true;
        done = false;
    }
    std::string after = printed && done ? "" : afterStop(request, failed, printed, outcome);
    reporter.finish(request, outcome, end.signal ? "Interrupted" : "Stopped", after);
    if (failed)
        return STATUS_RETRY;
    if (printed && done) {
        if (request.checkpoint.empty())
            return end.signal ? statusAfter(end.signal) : STATUS_OK;
        if (unlink(request.checkpoint.c_str()) != 0 && errno != ENOENT)
            log(std::string(COMMAND) + ": cannot remove " + request.checkpoint + ": " + std::strerror(errno), LOG_WARNING);
        matches.remove();
        return STATUS_OK;
    }
    if (request.checkpoint.empty())
        return printed ? statusAfter(end.signal) : STATUS_RETRY;
    // Stopped early, or the matches not all printed: the checkpoint keeps what a run again needs.
    if (!saveCheckpoint(request, matches, outcome.last + 1, reporter.closed(), reporter.funnelSoFar()) || !printed)
        return STATUS_RETRY;
    return statusAfter(end.signal);
}

} // namespace

int findCommand(int argc, char** argv, FILE* out) {
    // From the very start: a stop while the game starts or a checkpoint is read is one like any other.
    StopSignals signals;
    try {
        return find(argc, argv, out);
    } catch (const std::bad_alloc&) {
        log(std::string(COMMAND) + ": out of memory; fewer threads (-j) or more memory may let it run", LOG_ERROR);
    } catch (const std::system_error& error) {
        log(std::string(COMMAND) + ": " + error.code().message() + "; fewer threads (-j) or more memory may let it run",
            LOG_ERROR);
    }
    return STATUS_RETRY;
}

}  // namespace qm
