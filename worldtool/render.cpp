// worldtool render: a map file as a PNG picture, written as a whole.
#include "core/fileerror.h"
#include "core/game.h"
#include "core/map.h"
#include "core/paths.h"
#include "core/printable.h"
#include "core/replacefile.h"
#include "worldtool/canvas.h"
#include "worldtool/commands.h"
#include "worldtool/options.h"
#include "worldtool/picture.h"
#include "worldtool/text.h"

namespace qm {

namespace {

const char* const COMMAND = "render";
// The bound also keeps the later cast of the scale to int exact.
constexpr long long MAX_SCALE = 100; // a 5000 x 5000 picture

const char* const HELP = "usage: worldtool render [MAP] [-o FILE.png] [--scale N] [--legend]\n"
                         "Draws the map file MAP (default world/map) as a PNG picture in the viewer's colours\n"
                         "and layout: each cell a square of N x N pixels, column 0 at the left, row 0 at the\n"
                         "top, a cell the file does not reach left black. No display is needed.\n\n"
                         "  -o, --output FILE.png  where to write it (default: MAP with \".png\" added); \"-\" for\n"
                         "                         standard output; a device, FIFO or symlink is written through\n"
                         "  --scale N              pixels per cell side, 1 to 100 (default 15, as in the viewer)\n"
                         "  --legend               below the map, each node that occurs: colour, name, count\n";

const std::vector<ExitStatus> EXIT_STATUSES = {
    {STATUS_OK, "the picture is written"},
    {STATUS_FAILED, "a mistake on the command line, no node list, the map cannot be read or the picture not written"},
};

} // namespace

// Everything that can fail before the write, from the options to the encoding, comes first, so a
// bad map or a missing font leaves an earlier picture at the output path untouched.
int renderCommand(int argc, char** argv, FILE* out) {
    std::string output;
    // Stays at the viewer's cell size unless --scale is given; HELP spells that default out as 15,
    // so the two must change together.
    long long scale = CELL_PIXELS;
    bool legend = false;
    // The --legend handler sets the local flag by reference, so these variables must outlive the
    // parsing below.
    std::vector<Option> options = {
        outputOption(COMMAND, output),
        {"--scale", nullptr, true, wholeNumber(COMMAND, "--scale", 1, MAX_SCALE, scale)},
        {"--legend", nullptr, false, [&](const char*) { legend = true; return true; }},
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 1),
                                               withExitStatuses(HELP, EXIT_STATUSES).c_str(), out))
        return *status;
    std::string path = positional.empty() ? MAP_PATH : positional[0];

    const Registry& registry = startGame();
    Map map;
    // The node list is checked first, since the map is read against the registry and the || skips
    // the reading when there are no nodes.
    if (!haveNodeList(registry, COMMAND) || !readMap(registry, COMMAND, path, map))
        return STATUS_FAILED;
    std::string png, reason;
    TextFont font;
    // The font is loaded only for a legend, so a plain picture needs no installed font.
    if (legend && !font.load(LEGEND_FONT_FAMILY, reason)) {
        log(std::string(COMMAND) + ": cannot draw the legend: " + reason + " (Debian's " + LEGEND_FONT_PACKAGE +
                " has it)",
            LOG_ERROR);
        return STATUS_FAILED;
    }
    // A null font is what turns the legend off. At scale 30 the map is 50 x 30 = 1500 pixels a
    // side, and the legend's measures double, its rows going from 21 pixels to 42.
    Canvas canvas = drawWorld(registry, map, static_cast<int>(scale), legend ? &font : nullptr);
    if (!encodePng(canvas, png, reason)) {
        log(std::string(COMMAND) + ": cannot encode the picture of " + printable(path) + ": " + reason, LOG_ERROR);
        return STATUS_FAILED;
    }
    // The picture beside the map is the game directory's own file, replaced like the map itself;
    // a path the user names is written as writeOutput says.
    if (output.empty()) {
        // The suffix is added, not swapped: world/map gives world/map.png. Storing it in output
        // lets the closing log line name the file.
        output = path + ".png";
        if (int error = replaceFile(output, png)) {
            log(std::string(COMMAND) + ": " + writeFailure(output, error), LOG_ERROR);
            return STATUS_FAILED;
        }
    } else if (!writeOutput(COMMAND, output, png, out)) {
        return STATUS_FAILED;
    }
    // The size comes from the canvas, not the scale, because a legend adds height and can add
    // width.
    log("Rendered " + printable(path) + " to " + printable(outputName(output)) + ", " +
        std::to_string(canvas.width()) + " x " + std::to_string(canvas.height()) + " pixels");
    return STATUS_OK;
}

}  // namespace qm
