// worldtool page in a build without the world page (configured where em++ was missing, or with
// QUILLONMARSH_PAGE off): the command stays, to say that this build cannot write the page.
#include "core/log.h"
#include "worldtool/commands.h"

#include <cstring>

namespace qm {

namespace {

const char* const HELP = "usage: worldtool page [-o FILE.html] [--matches FILE.jsonl] [MAP ...]\n"
                         "Would write the world page, but this worldtool was built without it: its\n"
                         "module is compiled with em++ (Debian's emscripten), which the build did not have.\n";
const char* const NO_PAGE = "page: this worldtool was built without the world page, whose module needs em++ "
                            "(Debian's emscripten) when building";

bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; i++)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

} // namespace

int pageCommand(int argc, char** argv, FILE* out) {
    if (asksForHelp(argc, argv)) {
        std::fputs(HELP, out);
        return STATUS_OK;
    }
    log(NO_PAGE, LOG_ERROR);
    return STATUS_FAILED;
}

}  // namespace qm
