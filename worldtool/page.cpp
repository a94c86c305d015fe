// worldtool page: the world page, one HTML file that shows any seed's world and the maps given,
// opened straight from disk: the generator, the node list and the maps are all inside it.
#include "core/fileerror.h"
#include "core/game.h"
#include "core/paths.h"
#include "core/readfile.h"
#include "core/replacefile.h"
#include "worldtool/commands.h"
#include "worldtool/options.h"
#include "worldtool/pagefile.h"

#include <cerrno>
#include <cstring>

namespace {

const char* const COMMAND = "page";
const char* const DEFAULT_OUTPUT = "world/world.html";

const char* const HELP =
    "usage: worldtool page [-o FILE.html] [MAP ...]\n"
    "Writes the world page: one HTML file that needs nothing else, no network and no server.\n"
    "Opened in a browser, straight from disk or from any web host, it shows the world of any seed\n"
    "as server makes it (typed as in generate), and each map file given (default: world/map, when\n"
    "there is one) as the viewer reads it, under the node list of this game directory. Zoom, move,\n"
    "point at a cell to name it, press a node in the legend to show where it is, drop another map\n"
    "file on it, export the view as a PNG; the address keeps the view, so a link opens it again.\n\n"
    "  -o, --output FILE.html  where to write it (default world/world.html; - for standard output)\n";

// The map file's bytes as they are. Returns 0, or the errno value of the failure.
int readMapText(const std::string& path, PageMap& map) {
    map.name = path;
    return readFile(path, [&](const char* data, size_t size) { map.text.append(data, size); });
}

bool readMaps(const std::vector<std::string>& paths, std::vector<PageMap>& maps) {
    for (const std::string& path : paths) {
        PageMap map;
        if (int error = readMapText(path, map)) {
            log(std::string(COMMAND) + ": " + readFailure(path, error), LOG_ERROR);
            return false;
        }
        maps.push_back(std::move(map));
    }
    return true;
}

} // namespace

int pageCommand(int argc, char** argv, FILE* out) {
    std::string output;
    std::vector<Option> options = {outputOption(COMMAND, output)};
    std::vector<std::string> paths;
    if (std::optional<int> status =
            stopStatus(parseCommandLine(COMMAND, argc, argv, options, paths, SIZE_MAX), HELP, out))
        return *status;

    startGame();
    if (!haveNodeList(COMMAND))
        return STATUS_FAILED;
    std::vector<PageMap> maps;
    if (paths.empty()) {
        // Without a map named, the game directory's own map when it has one.
        PageMap map;
        int error = readMapText(MAP_PATH, map);
        if (error == 0)
            maps.push_back(std::move(map));
        else if (error != ENOENT) {
            log(std::string(COMMAND) + ": " + readFailure(MAP_PATH, error), LOG_ERROR);
            return STATUS_FAILED;
        }
    } else if (!readMaps(paths, maps)) {
        return STATUS_FAILED;
    }
    std::string page;
    if (int error = pageFile(maps, page)) {
        log(std::string(COMMAND) + ": cannot make the page: " + std::strerror(error), LOG_ERROR);
        return STATUS_FAILED;
    }
    // The page in the game directory is its own file, replaced like the map; a path the user names
    // is written as writeOutput says.
    if (output.empty()) {
        output = DEFAULT_OUTPUT;
        if (int error = replaceFile(output, page)) {
            log(std::string(COMMAND) + ": " + writeFailure(output, error), LOG_ERROR);
            return STATUS_FAILED;
        }
    } else if (!writeOutput(COMMAND, output, page, out)) {
        return STATUS_FAILED;
    }
    log("Wrote the world page " + outputName(output) + ", " + std::to_string(page.size()) + " bytes, with " +
        std::to_string(maps.size()) + (maps.size() == 1 ? " map" : " maps"));
    return STATUS_OK;
}
