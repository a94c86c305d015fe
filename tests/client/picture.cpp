// Expected pictures of the map window.
#include "tests/client/picture.h"

#include <cstdio>
#include <sstream>

namespace qm {

namespace {

// Builds the picture a test expects and words how a captured one departs from it. Node list
// colours, looked up by node id, become the cells' colours; the cells are spread over the window's
// pixels; a capture is then compared with the result pixel by pixel.
constexpr int REPORTED_PIXELS = 8;

} // namespace

std::vector<uint32_t> nodeColours(const std::string& nodelist) {
    std::vector<uint32_t> colours = {BACKGROUND};
    std::istringstream lines(nodelist);
    for (std::string line; std::getline(lines, line);)
        colours.push_back(static_cast<uint32_t>(std::stoul(line.substr(line.find(" #") + 2, 6), nullptr, 16)));
    return colours;
}

Image picture(const CellColours& cells, int width, int height) {
    Image image{width, height, {}};
    image.pixels.reserve(static_cast<size_t>(width) * height);
    // Pixels are appended row by row. Pixel 749 lies in cell 749 / 15 = 49; 750 fails the GRID
    // test, so cells is never indexed at 50.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            image.pixels.push_back(x < GRID && y < GRID ? cells[x / CELL][y / CELL] : BACKGROUND);
    return image;
}

std::string hex(uint32_t colour) {
    // Exactly a hash, six digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", colour);
    return text;
}

std::string differences(const Image& actual, const Image& expected) {
    std::ostringstream out;
    if (actual.width != expected.width || actual.height != expected.height) {
        out << "picture is " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
            << expected.height;
        return out.str();
    }
    // Counts every differing pixel, though only the first REPORTED_PIXELS are written out.
    int count = 0;
    for (int y = 0; y < actual.height; y++)
        for (int x = 0; x < actual.width; x++)
            if (actual.at(x, y) != expected.at(x, y) && count++ < REPORTED_PIXELS)
                out << "\n  pixel (" << x << ", " << y << ") of cell (" << x / CELL << ", " << y / CELL << ") is "
                    << hex(actual.at(x, y)) << ", expected " << hex(expected.at(x, y));
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + out.str();
}

}  // namespace qm
