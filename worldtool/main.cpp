// worldtool: renders, checks, regenerates, compares and searches worlds from the shell. It runs
// in the game directory like server and client and reads node lists and maps exactly as they do.
#include "core/fileerror.h"
#include "core/game.h"
#include "core/printable.h"
#include "core/sizelimit.h"
#include "worldtool/commands.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace qm {

namespace {

struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv, FILE* out);
    const char* summary;
};

const Subcommand SUBCOMMANDS[] = {
    {"render", renderCommand, "draw a map as a PNG picture in the viewer's colours"},
    {"info", infoCommand, "check a map file against the format and summarise its world"},
    {"generate", generateCommand, "write the world of a seed, as server would"},
    {"diff", diffCommand, "list the cells in which two maps differ"},
    {"find", findCommand, "search a range of seeds for worlds with given features"},
    {"merge", mergeCommand, "put the outputs of the shards of one search together"},
    {"page", pageCommand, "write the world page: any seed's world and the maps, in a browser"},
};

void printUsage(FILE* out) {
    std::fprintf(out, "usage: worldtool COMMAND [ARGUMENTS]\n"
                      "Works on the worlds of the game directory it runs in, under its node list.\n\n");
    for (const Subcommand& command : SUBCOMMANDS)
        std::fprintf(out, "  %-9s %s\n", command.name, command.summary);
    std::fprintf(out, "\nworldtool COMMAND --help describes each command. Results go to standard output,\n"
                      "log lines (start-up, errors) to standard error.\n");
}

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Standard output is kept for results alone: the log, and the mod script run at start-up, write
// to file descriptor 1, which from here on is standard error. Results can then be piped. Each of
// the three standard descriptors is open from here on, /dev/null standing in for a closed one, so
// that no file opened later takes its number and no log line lands among the results. Returns
// null when standard output was closed.
FILE* takeStandardOutput() {
    int results = isOpen(STDOUT_FILENO) ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1) : -1;
    for (int fd : {STDIN_FILENO, STDERR_FILENO}) {
        if (isOpen(fd))
            continue;
        int nothing = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (nothing >= 0 && nothing != fd) {
            dup2(nothing, fd);
            close(nothing);
        }
    }
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return results >= 0 ? fdopen(results, "w") : nullptr;
}

} // namespace

}  // namespace qm

using namespace qm;

int main(int argc, char** argv) {
    failWritesPastTheSizeLimit();
    FILE* out = takeStandardOutput();
    process = WORLDTOOL_LABEL; // so that mistakes found before start-up carry the label too
    if (!out) {
        log(writeFailure(RESULTS_STREAM, EBADF), LOG_ERROR);
        return STATUS_FAILED;
    }
    std::string word = argc > 1 ? argv[1] : "";
    int status = STATUS_FAILED;
    if (word == "--help" || word == "-h") {
        printUsage(out);
        status = STATUS_OK;
    } else if (word.empty()) {
        log("no command given (see worldtool --help)", LOG_ERROR);
    } else {
        const Subcommand* chosen = nullptr;
        for (const Subcommand& command : SUBCOMMANDS)
            if (word == command.name)
                chosen = &command;
        if (chosen)
            status = chosen->run(argc - 1, argv + 1, out);
        else
            log("unknown command " + quotedPrintable(word) + " (see worldtool --help)", LOG_ERROR);
    }
    if (std::fflush(out) != 0) {
        log(writeFailure(RESULTS_STREAM, errno), LOG_ERROR);
        status = STATUS_FAILED;
    }
    return status;
}
