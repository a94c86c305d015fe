// worldtool diff: the cells in which two maps differ, both read under the game's node list.
#include "worldtool/commands.h"
#include "core/map.h"
#include "core/node.h"
#include "core/printable.h"
#include "worldtool/options.h"

namespace qm {

namespace {

const char* const COMMAND = "diff";

const char* const HELP = "usage: worldtool diff A B\n"
                         "Compares the map files A and B cell by cell, both read as the viewer reads them,\n"
                         "and lists each cell that differs as \"(COLUMN, ROW): NODE IN A -> NODE IN B\", then\n"
                         "the count. A cell a file does not reach shows as \"(no node)\".\n";

const std::vector<ExitStatus> EXIT_STATUSES = {
    {STATUS_OK, "the maps are the same"},
    {STATUS_DIFFERENT, "the maps differ"},
    {STATUS_FAILED, "a mistake on the command line, no node list, a map cannot be read or the list not written"},
};

// A null node has no name to read, so it must be caught before the dereference.
std::string nameOf(const Node* node) { return node ? printable(node->name) : "(no node)"; }

} // namespace

int diffCommand(int argc, char** argv, FILE* out) {
    std::vector<std::string> paths;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, {}, paths, 2),
                                               withExitStatuses(HELP, EXIT_STATUSES).c_str(), out))
        return *status;
    // Fewer than two paths are refused here, before the game starts.
    if (paths.size() != 2) {
        usageError(COMMAND, "needs two map files");
        return STATUS_FAILED;
    }

    // One registry serves both maps, because the loop below compares node pointers, not names:
    // pointers from two registries would differ even for equal nodes.
    const Registry& registry = startGame();
    Map a, b;
    // The order matters: the node list is checked before either map is read, and the first failure
    // ends the chain, so B is not read when A fails.
    if (!haveNodeList(registry, COMMAND) || !readMap(registry, COMMAND, paths[0], a) ||
        !readMap(registry, COMMAND, paths[1], b))
        return STATUS_FAILED;
    int differing = 0;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (a.getNode(x, y) != b.getNode(x, y)) {
                // Cells come out column by column: (0, 1) is listed before (1, 0).
                std::fprintf(out, "(%d, %d): %s -> %s\n", x, y, nameOf(a.getNode(x, y)).c_str(),
                             nameOf(b.getNode(x, y)).c_str());
                differing++;
            }
    // Only a count of 1 takes the singular, so equal maps print "0 cells differ".
    std::fprintf(out, differing == 1 ? "%d cell differs\n" : "%d cells differ\n", differing);
    // The count itself could not serve as the status: an exit status keeps 8 bits, so 256
    // differing cells would read as 0.
    return differing ? STATUS_DIFFERENT : STATUS_OK;
}

}  // namespace qm
