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
#include "worldtool/pagematches.h"
#include "worldtool/samefile.h"

#include <cerrno>

namespace qm {

namespace {

const char* const COMMAND = "page";
const char* const DEFAULT_OUTPUT = "world/world.html";

const char* const HELP =
    "usage: worldtool page [-o FILE.html] [--matches FILE.jsonl] [MAP ...]\n"
    "Writes the world page: one HTML file that needs nothing else, no network and no server.\n"
    "Opened in a browser, straight from disk or from any web host, it shows the world of any seed\n"
    "as server makes it (typed as in generate), and each map file given (default: world/map, when\n"
    "there is one) as the viewer reads it, under the node list of this game directory. Zoom, move,\n"
    "point at a cell to name it, press a node in the legend to show where it is, drop another map\n"
    "file on it, export the view as a PNG; the address keeps the view, so a link opens it again.\n"
    "Layers show where info found each lake, trunk, the longest flat stretch, the ore and the highest\n"
    "and lowest surface; two worlds compare side by side or one over the other, their differing\n"
    "cells marked as diff lists them; a search runs find's criteria over seeds in the browser.\n\n"
    "  -o, --output FILE.html    where to write it (default world/world.html; - for standard output)\n"
    "  --matches FILE.jsonl      list the matches of a find --json run (or of worldtool merge) in the\n"
    "                            page, as a gallery of their worlds; a shard line in it gives the\n"
    "                            search's criteria, whose layers each match opens with\n";

const std::vector<ExitStatus> EXIT_STATUSES = {
    {STATUS_OK, "the page is written"},
    {STATUS_FAILED, "a mistake on the command line, no node list, a map or matches file that cannot be read, a line "
                    "of the matches file that is refused, or the page not written"},
};

// The map file's bytes as they are, in `map`, and its size in `size`. Returns 0, or the errno value
// of the failure: EFBIG for a file larger than the page shows, of which no more than that is kept.
int readMapText(const std::string& path, PageMap& map, size_t& size) {
    map.name = path;
    size = 0;
    int error = readFile(path, [&](const char* data, size_t piece) {
        if (size + piece <= PAGE_MAP_LIMIT)
            map.text.append(data, piece);
        size += piece;
    });
    return error == 0 && size > PAGE_MAP_LIMIT ? EFBIG : error;
}

// The error line of a map that cannot be embedded: for one too large, its size and the limit.
void logMapFailure(const std::string& path, int error, size_t size) {
    std::string line = readFailure(path, error);
    if (error == EFBIG)
        line += " (" + std::to_string(size) + " bytes; the page shows map files of at most " +
                std::to_string(PAGE_MAP_LIMIT) + " bytes)";
    log(std::string(COMMAND) + ": " + line, LOG_ERROR);
}

bool readMaps(const std::vector<std::string>& paths, std::vector<PageMap>& maps) {
    for (const std::string& path : paths) {
        PageMap map;
        size_t size;
        if (int error = readMapText(path, map, size)) {
            logMapFailure(path, error, size);
            return false;
        }
        maps.push_back(std::move(map));
    }
    return true;
}

} // namespace

int pageCommand(int argc, char** argv, FILE* out) {
    std::string output, matchesPath;
    std::vector<Option> options = {outputOption(COMMAND, output),
                                   {"--matches", nullptr, true, pathValue(COMMAND, "--matches", matchesPath)}};
    std::vector<std::string> paths;
    if (std::optional<int> status =
            stopStatus(parseCommandLine(COMMAND, argc, argv, options, paths, SIZE_MAX),
                       withExitStatuses(HELP, EXIT_STATUSES).c_str(), out))
        return *status;

    // The page written over a file it reads would lose it: refused before anything is read.
    std::vector<NamedFile> read;
    for (const std::string& path : paths.empty() ? std::vector<std::string>{MAP_PATH} : paths)
        read.push_back({path, path});
    if (!matchesPath.empty())
        read.push_back({"--matches " + matchesPath, matchesPath});
    NamedFile written = output.empty() ? NamedFile{DEFAULT_OUTPUT, DEFAULT_OUTPUT}
                     : namesStandardOutput(output) ? NamedFile{"standard output", "", fileno(out)}
                                                   : NamedFile{"-o " + output, output};
    if (std::optional<std::string> shared = sharedFile({written}, read)) {
        usageError(COMMAND, *shared + ": the page would be written over a file it reads");
        return STATUS_FAILED;
    }

    const Registry& registry = startGame();
    if (!haveNodeList(registry, COMMAND))
        return STATUS_FAILED;
    std::vector<PageMap> maps;
    if (paths.empty()) {
        // Without a map named, the game directory's own map when it has one.
        PageMap map;
        size_t size;
        int error = readMapText(MAP_PATH, map, size);
        if (error == 0)
            maps.push_back(std::move(map));
        else if (error != ENOENT) {
            logMapFailure(MAP_PATH, error, size);
            return STATUS_FAILED;
        }
    } else if (!readMaps(paths, maps)) {
        return STATUS_FAILED;
    }
    std::optional<PageMatches> matches;
    std::string problem;
    if (!matchesPath.empty() && !readPageMatches(matchesPath, matches.emplace(), problem)) {
        log(std::string(COMMAND) + ": " + problem, LOG_ERROR);
        return STATUS_FAILED;
    }
    std::string page = pageFile(registry, maps, matches);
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
    std::string listed = matches ? ", " + std::to_string(matches->lines.size()) +
                                       (matches->lines.size() == 1 ? " match" : " matches")
                                 : "";
    log("Wrote the world page " + outputName(output) + ", " + std::to_string(page.size()) + " bytes, with " +
        std::to_string(maps.size()) + (maps.size() == 1 ? " map" : " maps") + listed);
    return STATUS_OK;
}

}  // namespace qm
