// worldtool merge: the outputs of the shards of one search put back together, exactly as one
// search of the whole range prints, once they are shown to fit: the same search, every shard
// once, each finished and whole.
#include "core/log.h"
#include "worldtool/commands.h"
#include "worldtool/funnel.h"
#include "worldtool/options.h"
#include "worldtool/samefile.h"
#include "worldtool/shardfile.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <sched.h>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace qm {

namespace {

const char* const COMMAND = "merge";

const char* const HELP =
    "usage: worldtool merge [-o MERGED] FILE...\n"
    "Puts together the outputs of the shards of one search (find --shard I/N -o FILE) and prints\n"
    "their matches in seed order: exactly the lines that one search of the whole range prints.\n"
    "It first checks that the files fit: each ends with the shard line that find writes once the\n"
    "shard is searched whole, all are shards of the same criteria, range and number of shards in\n"
    "the same form (text or JSON Lines), and together they hold every shard once; every match\n"
    "line lies in its shard, in order, meets the criteria and gives its seed's own figures. Each\n"
    "problem is an ERROR line naming the file (and the line) or the missing and doubled shards,\n"
    "and nothing is printed. The shards of a search of a list (find --seeds) are merged alike.\n"
    "Where the shards counted their funnel (find --funnel), merge logs the whole search's, the\n"
    "shards' added up, as find logs its own.\n\n"
    "  -o, --output MERGED  write the matches to MERGED as a whole instead, only once they fit\n";

const std::vector<ExitStatus> EXIT_STATUSES = {
    {STATUS_OK, "merged, and the matches written"},
    {STATUS_DIFFERENT, "the files do not make one search: one cannot be read, lacks its shard line or holds a line "
                       "that is not its search's, or they are of other searches, or a shard is missing or given twice"},
    {STATUS_FAILED, "a mistake on the command line (MERGED is one of the files), or MERGED cannot be written"},
};

void problem(const std::string& message) { log(std::string(COMMAND) + ": " + message, LOG_ERROR); }

// "3, 7 to 9, 12, 13": runs of shard numbers, a run of three or more from its first to its last.
std::string listed(const std::vector<std::pair<int64_t, int64_t>>& runs) {
    std::string text;
    for (const auto& [first, last] : runs) {
        text += (text.empty() ? "" : ", ") + std::to_string(first);
        if (last > first)
            text += (last == first + 1 ? ", " : " to ") + std::to_string(last);
    }
    return text;
}

// One shard's output as readShardFile gives it: the file, or what is wrong with it.
struct ReadShard {
    std::optional<ShardFile> file;
    std::string problem;
};

// Reads the files on as many threads as this process may use, since each of their match lines is
// held to its seed's world (about a microsecond a line); the results in the order of `paths`.
std::vector<ReadShard> readShardFiles(const std::vector<std::string>& paths) {
    std::vector<ReadShard> read(paths.size());
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex guard;
    auto work = [&] {
        try {
            for (size_t i; (i = next++) < paths.size();)
                read[i].file = readShardFile(paths[i], read[i].problem);
        } catch (...) {
            std::lock_guard<std::mutex> lock(guard);
            failure = std::current_exception();
            next = paths.size();
        }
    };
    cpu_set_t cores;
    size_t usable = sched_getaffinity(0, sizeof cores, &cores) == 0 ? static_cast<size_t>(CPU_COUNT(&cores)) : 1;
    std::vector<std::thread> threads;
    for (size_t t = 1; t < std::min(usable, paths.size()); t++) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads read the same files
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return read;
}

// Whether the files, all of one search, hold each of its shards once. Logs every gap and double.
bool coverWhole(const std::vector<ShardFile>& files) {
    int64_t count = files.front().shard.shard.count;
    std::map<int64_t, std::vector<std::string>> given;
    for (const ShardFile& file : files)
        given[file.shard.shard.index].push_back(file.path);
    std::vector<std::pair<int64_t, int64_t>> missing;
    int64_t next = 0, absent = 0;
    for (const auto& [index, paths] : given) {
        if (index > next)
            missing.push_back({next, index - 1});
        next = index + 1;
    }
    if (next < count)
        missing.push_back({next, count - 1});
    for (const auto& [first, last] : missing)
        absent += last - first + 1;
    if (absent > 0)
        problem(std::string(absent == 1 ? "shard " : "shards ") + listed(missing) + " of " + std::to_string(count) +
                (absent == 1 ? " is" : " are") + " missing");
    bool doubled = false;
    for (const auto& [index, paths] : given) {
        if (paths.size() < 2)
            continue;
        doubled = true;
        std::string names;
        for (const std::string& path : paths)
            names += (names.empty() ? "" : ", ") + path;
        problem("shard " + std::to_string(index) + " of " + std::to_string(count) + " is given " +
                std::to_string(paths.size()) + " times: " + names);
    }
    return absent == 0 && !doubled;
}

// Whether the shards, in the order of their numbers, hold rising seeds: a list's shards say which
// seeds they searched, where a range's are worked out from the cut. Logs the first that does not.
bool inOrder(const std::vector<ShardFile>& files) {
    for (size_t i = 1; i < files.size(); i++) {
        const ShardLine &before = files[i - 1].shard, &after = files[i].shard;
        if (after.seeds.first <= before.seeds.last) {
            problem(files[i].path + " holds shard " + std::to_string(after.shard.index) + ", of the seeds from " +
                    std::to_string(after.seeds.first) + ", which do not follow those of shard " +
                    std::to_string(before.shard.index) + " in " + files[i - 1].path + ", up to " +
                    std::to_string(before.seeds.last));
            return false;
        }
    }
    return true;
}

} // namespace

int mergeCommand(int argc, char** argv, FILE* out) {
    std::vector<std::string> paths;
    std::string output = "-";
    std::vector<Option> options = {outputOption(COMMAND, output)};
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, paths, SIZE_MAX),
                                                               withExitStatuses(HELP, EXIT_STATUSES).c_str(), out))
        return *status;
    if (paths.empty()) {
        usageError(COMMAND, "needs the output files of the shards");
        return STATUS_FAILED;
    }
    std::vector<NamedFile> inputs;
    for (const std::string& path : paths)
        inputs.push_back({path, path});
    NamedFile merged = namesStandardOutput(output) ? NamedFile{"standard output", "", fileno(out)}
                                                   : NamedFile{"-o " + output, output};
    if (std::optional<std::string> shared = sharedFile({merged}, inputs)) {
        usageError(COMMAND, *shared + ": the merge would write over a shard it reads");
        return STATUS_FAILED;
    }
    std::vector<ShardFile> files;
    bool fit = true;
    std::vector<ReadShard> read = readShardFiles(paths);
    for (size_t i = 0; i < paths.size(); i++) {
        const std::string& path = paths[i];
        std::optional<ShardFile>& file = read[i].file;
        fit = fit && file;
        if (!file) {
            problem(read[i].problem);
            continue;
        }
        if (!files.empty() && file->shard.search() != files.front().shard.search()) {
            problem(path + " holds shard " + std::to_string(file->shard.shard.index) + " of another search (" +
                    file->shard.search() + ") than " + files.front().path + " (" + files.front().shard.search() + ")");
            fit = false;
            continue;
        }
        files.push_back(std::move(*file));
    }
    if (files.empty() || !coverWhole(files) || !fit)
        return STATUS_DIFFERENT;
    std::sort(files.begin(), files.end(),
              [](const ShardFile& a, const ShardFile& b) { return a.shard.shard.index < b.shard.shard.index; });
    if (!inOrder(files))
        return STATUS_DIFFERENT;
    std::string lines;
    Funnel funnel;
    for (const ShardFile& file : files) {
        lines += file.matches;
        if (file.shard.funnel)
            funnel.add(*file.shard.funnel);
    }
    if (!writeOutput(COMMAND, output, lines, out))
        return STATUS_FAILED;
    // The search's funnel, each shard's added up, as find --funnel ends with it.
    if (files.front().shard.funnel)
        for (const std::string& line : funnelLines(files.front().shard.asked, funnel))
            log(line);
    return STATUS_OK;
}

}  // namespace qm
