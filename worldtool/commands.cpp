// What the subcommands share.
#include "worldtool/commands.h"

#include "core/fileerror.h"
#include "core/game.h"
#include "core/log.h"
#include "core/load.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/replacefile.h"
#include "core/writefile.h"
#include "terrain/nodenames.h"

#include <cerrno>
#include <sstream>
#include <sys/stat.h>

namespace qm {

namespace {

// Matched as exact text, so another spelling of the same stream counts as an ordinary path.
const char* const STANDARD_OUTPUT_NAMES[] = {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"};
const char* const GAME_DIRECTORY_NEEDED = ": worldtool must run in the game directory";
// The help's lines are at most this wide.
constexpr size_t HELP_WIDTH = 98;

int writeTo(FILE* out, const std::string& content) {
    // Cleared first, because a failed write that sets no errno would otherwise report a stale one;
    // EIO stands in for it below, so a failure never comes back as 0.
    errno = 0;
    // The flush is part of the check: a short write may only reach the stream's buffer, and a full
    // disk then shows up only here.
    if (std::fwrite(content.data(), 1, content.size(), out) != content.size() || std::fflush(out) != 0)
        return errno ? errno : EIO;
    return 0;
}

} // namespace

bool namesStandardOutput(const std::string& path) {
    for (const char* name : STANDARD_OUTPUT_NAMES)
        if (path == name)
            return true;
    return false;
}

const Registry& startGame() {
    GameInit(WORLDTOOL_LABEL);
    return defaultRegistry();
}

bool haveNodeList(const Registry& registry, const std::string& command) {
    // A count of 1 is still taken as no node list.
    if (registry.size() > 1)
        return true;
    log(command + ": the node list " + NODELIST_PATH + " is missing or empty" + GAME_DIRECTORY_NEEDED, LOG_ERROR);
    return false;
}

bool haveGeneratorNodes(const Registry& registry, const std::string& command) {
    // Checked first, so that a list that is absent altogether gets its own message, and one line
    // is logged, not two.
    if (!haveNodeList(registry, command))
        return false;
    std::string missing = missingGeneratorNodes(registry);
    if (missing.empty())
        return true;
    log(command + ": the node list lacks " + missing + ", which the generator places" + GAME_DIRECTORY_NEEDED,
        LOG_ERROR);
    return false;
}

bool readMap(const Registry& registry, const std::string& command, const std::string& path, Map& map) {
    if (int error = loadMap(registry, &map, path)) {
        log(command + ": " + readFailure(path, error), LOG_ERROR);
        return false;
    }
    return true;
}

bool writeOutput(const std::string& command, const std::string& path, const std::string& content, FILE* out) {
    struct stat about;
    int error;
    if (namesStandardOutput(path))
        error = writeTo(out, content);
    else if (lstat(path.c_str(), &about) == 0 && !S_ISREG(about.st_mode))
        error = writeFile(path, content);
    else
        error = replaceFile(path, content);
    if (error) {
        log(command + ": " + writeFailure(outputName(path), error), LOG_ERROR);
        return false;
    }
    return true;
}

std::string withExitStatuses(const char* help, const std::vector<ExitStatus>& statuses) {
    std::string text = std::string(help) + "\nExit status:\n";
    for (const ExitStatus& entry : statuses) {
        std::string line = "  " + std::to_string(entry.status) + "  ";
        // Continuation lines align under the meaning: status 2 gives 5 spaces, status 130 gives 7.
        const std::string indent(line.size(), ' ');
        std::istringstream words(entry.meaning);
        bool first = true;
        for (std::string word; words >> word; first = false) {
            // The 1 is the space before the word: a line of 90 takes a word of 7 (98 in all),
            // while one of 8 wraps. The first word never wraps, so a status is not left alone on
            // its line.
            if (!first && line.size() + 1 + word.size() > HELP_WIDTH) {
                text += line + "\n";
                line = indent;
            } else if (!first) {
                line += ' ';
            }
            line += word;
        }
        text += line + "\n";
    }
    return text;
}

std::string outputName(const std::string& path) { return namesStandardOutput(path) ? RESULTS_STREAM : path; }

}  // namespace qm
