// The subcommands of worldtool and what they share: start-up, exit statuses, the node list they
// need, reading maps and writing what they make.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qm {

class Map;
class Registry;

constexpr const char* WORLDTOOL_LABEL = "WORLDTOOL";

// How error and log lines name the stream that results go to.
constexpr const char* RESULTS_STREAM = "standard output";

// Exit statuses: a check that finds a difference or a deviation (or shards that do not fit
// together) answers 1, a failure 2. find, run by schedulers that retry, tells the failures apart:
// 1 for a file that could not be read or written, which a retry may mend, 2 for a mistake, and
// the shell's 128 + N once stop signal N is handled. STATUS_DIFFERENT and STATUS_RETRY are both 1
// by design: no command answers both, the checks (info, diff, merge) the one, find the other.
constexpr int STATUS_OK = 0;
constexpr int STATUS_DIFFERENT = 1; // info, diff, merge: the files are not as they should be
constexpr int STATUS_FAILED = 2;
constexpr int STATUS_RETRY = 1;     // find: a failure that a run again may mend

// One exit status of a command and what it means. Each command keeps the list of its own, which
// its help shows and the table of the command in docs/worldtool.md holds word for word.
struct ExitStatus {
    int status;
    const char* meaning;
};

// `help` with the command's exit statuses after it: "Exit status:", then "  N  meaning" each.
std::string withExitStatuses(const char* help, const std::vector<ExitStatus>& statuses);

// Each takes the subcommand's own argv (argv[0] is its name) and writes its results to `out`.
int renderCommand(int argc, char** argv, FILE* out);
int infoCommand(int argc, char** argv, FILE* out);
int generateCommand(int argc, char** argv, FILE* out);
int diffCommand(int argc, char** argv, FILE* out);
int findCommand(int argc, char** argv, FILE* out);
int mergeCommand(int argc, char** argv, FILE* out);
int pageCommand(int argc, char** argv, FILE* out);

// The start-up that every program of the game runs: mod script, then the node registry. Returns
// the registry it filled, the game's default one.
const Registry& startGame();

// Outside the game directory there is no node list, and every id would read as the unknown node.
// Each logs one ERROR line for `command` and returns false when `registry` lacks what it needs:
// any node at all, or every node the generator places.
bool haveNodeList(const Registry& registry, const std::string& command);
bool haveGeneratorNodes(const Registry& registry, const std::string& command);

// Reads the map file at `path` through the core's reader into `map`, in nodes of `registry`. On
// failure logs one ERROR line for `command` and returns false.
bool readMap(const Registry& registry, const std::string& command, const std::string& path, Map& map);

// Writes `content` where an -o option named: "-" (or /dev/stdout, which in this program is not
// where results go) to `out`; something other than a regular file, such as a device, a FIFO or a
// symlink, straight through; a regular file, or a new one, replaced as a whole. On failure logs
// one ERROR line for `command` and returns false.
bool writeOutput(const std::string& command, const std::string& path, const std::string& content, FILE* out);

// Whether an -o path names standard output: "-", or one of the names of descriptor 1.
bool namesStandardOutput(const std::string& path);

// How a log line names where writeOutput wrote.
std::string outputName(const std::string& path);

}  // namespace qm
