// worldtool merge: the outputs of the shards of one search put back together, exactly as one
// search of the whole range prints, once they are shown to fit: the same search, every shard
// once, each finished and whole.
#include "core/fileerror.h"
#include "core/log.h"
#include "core/readfile.h"
#include "worldtool/commands.h"
#include "worldtool/matchline.h"
#include "worldtool/options.h"
#include "worldtool/shardline.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace {

const char* const COMMAND = "merge";

const char* const HELP =
    "usage: worldtool merge [-o MERGED] FILE...\n"
    "Puts together the outputs of the shards of one search (find --shard I/N -o FILE) and prints\n"
    "their matches in seed order: exactly the lines that one search of the whole range prints.\n"
    "It first checks that the files fit: each ends with the shard line that find writes once the\n"
    "shard is searched whole, all are shards of the same criteria, range and number of shards in\n"
    "the same form (text or JSON Lines), and together they hold every shard once. Each problem\n"
    "is an ERROR line naming the file or the missing and doubled shards, and nothing is printed.\n\n"
    "  -o, --output MERGED  write the matches to MERGED as a whole instead, only once they fit\n\n"
    "Exit status: 0 when merged; 1 when the files do not fit or one cannot be read; 2 on a mistake\n"
    "on the command line, or when MERGED cannot be written.\n";

// One shard's output: its shard line and its match lines, with line feeds.
struct ShardFile {
    std::string path;
    ShardLine shard;
    std::string matches;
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

// Reads one shard's output; on a problem logs it and gives nothing.
std::optional<ShardFile> readShardFile(const std::string& path) {
    std::string content;
    if (int error = readFile(path, [&](const char* data, size_t size) { content.append(data, size); })) {
        problem(readFailure(path, error));
        return std::nullopt;
    }
    size_t lastStart = content.size() > 1 ? content.rfind('\n', content.size() - 2) + 1 : 0;
    std::optional<ShardLine> shard;
    if (!content.empty() && content.back() == '\n')
        shard = readShardLine(std::string_view(content).substr(lastStart, content.size() - lastStart - 1));
    if (!shard) {
        problem(path + (content.empty() ? " is empty" : " does not end with a shard line") +
                ": the output of a shard that did not finish, a file cut short, or not the output of find --shard");
        return std::nullopt;
    }
    std::string wrong;
    std::optional<int64_t> count =
        countMatchLines(std::string_view(content).substr(0, lastStart), shard->json, shard->seeds(), wrong);
    if (!count) {
        problem(path + ":" + wrong);
        return std::nullopt;
    }
    if (*count != shard->matches) {
        problem(path + " holds " + std::to_string(*count) + " match lines, but its shard line says " +
                std::to_string(shard->matches));
        return std::nullopt;
    }
    return ShardFile{path, *shard, content.substr(0, lastStart)};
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

} // namespace

int mergeCommand(int argc, char** argv, FILE* out) {
    std::vector<std::string> paths;
    std::string output = "-";
    std::vector<Option> options = {outputOption(COMMAND, output)};
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, paths, SIZE_MAX), HELP, out))
        return *status;
    if (paths.empty()) {
        usageError(COMMAND, "needs the output files of the shards");
        return STATUS_FAILED;
    }
    std::vector<ShardFile> files;
    bool fit = true;
    for (const std::string& path : paths) {
        std::optional<ShardFile> file = readShardFile(path);
        fit = fit && file;
        if (!file)
            continue;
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
    std::string merged;
    for (const ShardFile& file : files)
        merged += file.matches;
    return writeOutput(COMMAND, output, merged, out) ? STATUS_OK : STATUS_FAILED;
}
