// worldtool: renders, checks, regenerates, compares and searches worlds from the shell. It runs
// in the game directory like server and client and reads node lists and maps exactly as they do.
#include "worldtool/commands.h"
#include "core/game.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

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
};

void printUsage(FILE* out) {
    std::fprintf(out, "usage: worldtool COMMAND [ARGUMENTS]\n"
                      "Works on the worlds of the game directory it runs in, under its node list.\n\n");
    for (const Subcommand& command : SUBCOMMANDS)
        std::fprintf(out, "  %-9s %s\n", command.name, command.summary);
    std::fprintf(out, "\nworldtool COMMAND --help describes each command. Results go to standard output,\n"
                      "log lines (start-up, errors) to standard error.\n");
}

// Standard output is kept for results alone: the log, and the mod script run at start-up, write
// to file descriptor 1, which from here on is standard error. Results can then be piped.
FILE* takeStandardOutput() {
    int results = dup(STDOUT_FILENO);
    FILE* out = results >= 0 ? fdopen(results, "w") : nullptr;
    if (!out)
        return stdout;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    FILE* out = takeStandardOutput();
    process = WORLDTOOL_LABEL; // so that mistakes found before start-up carry the label too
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
            log("unknown command \"" + word + "\" (see worldtool --help)", LOG_ERROR);
    }
    if (std::fflush(out) != 0) {
        log(std::string("cannot write standard output: ") + std::strerror(errno), LOG_ERROR);
        status = STATUS_FAILED;
    }
    return status;
}
