// worldtool render draws every cell as the viewer does: a square of SCALE pixels in its node's
// 8-bit colour at (x * SCALE, y * SCALE), black where the file gives no node; --legend adds
// the nodes that occur below the map. Checked pixel by pixel on the decoded PNG.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <set>

namespace {

using Rgb = std::array<int, 3>;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Picture decode(const std::string& path) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr))
        ADD_FAILURE() << path << ": " << image.message;
    return picture;
}

// Five nodes of distinct colours; the first one's FF8000 is the viewer's 1.0, 128/255, 0.0.
const std::string NODE_LIST = "t:orange #FF8000\n"
                              "t:teal #108080\n"
                              "t:white #FFFFFF\n"
                              "t:dim #010203\n"
                              "t:absent #C0FFEE\n";
const Rgb COLOURS[] = {{0, 0, 0}, {255, 128, 0}, {16, 128, 128}, {255, 255, 255}, {1, 2, 3}, {192, 255, 238}};
const Rgb BLACK = {0, 0, 0};

// Ids 0 to 4 in a pattern where x and y cannot be swapped unnoticed; column 49 stops at row 40.
constexpr int SHORT_COLUMN = 49, SHORT_ROWS = 40;
int patternId(int x, int y) { return (x + 2 * y) % 5; }

std::string patternMap() {
    std::string text = mapText(patternId);
    size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    std::string shortLine;
    for (int y = 0; y < SHORT_ROWS; y++)
        shortLine += std::to_string(patternId(SHORT_COLUMN, y)) + " ";
    return text.substr(0, lastLine) + shortLine + "\n";
}

Rgb expectedCell(int x, int y) {
    if (x == SHORT_COLUMN && y >= SHORT_ROWS)
        return BLACK;
    return COLOURS[patternId(x, y)];
}

void fixture(const GameDir& dir) {
    dir.write("builtin/init.lua", ""); // the mod script leaves this node list alone
    dir.write("tmp/nodelist", NODE_LIST);
    dir.write("world/map", patternMap());
}

// Every pixel of every cell, and nothing past the grid.
void expectCells(const Picture& picture, int scale) {
    for (int x = 0; x < 50; x++)
        for (int y = 0; y < 50; y++)
            for (int py = y * scale; py < (y + 1) * scale; py++)
                for (int px = x * scale; px < (x + 1) * scale; px++)
                    ASSERT_EQ(picture.at(px, py), expectedCell(x, y))
                        << "cell " << x << "," << y << " pixel " << px << "," << py << " at scale " << scale;
}

TEST(Render, EveryCellIsItsSquareInItsNodesColourAtEachScale) {
    struct Case {
        std::vector<std::string> args;
        int scale;
        std::string output;
    };
    const Case cases[] = {
        {{"render"}, 15, "world/map.png"},
        {{"render", "--scale", "1", "-o", "one.png"}, 1, "one.png"},
        {{"render", "world/map", "--scale=4", "--output", "four.png"}, 4, "four.png"},
        {{"render", "--scale", "37", "-o", "odd.png"}, 37, "odd.png"},
    };
    GameDir dir;
    fixture(dir);
    for (const Case& c : cases) {
        Outcome outcome = worldtool(dir, c.args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        Picture picture = decode(dir / c.output);
        ASSERT_EQ(picture.width, 50 * c.scale);
        ASSERT_EQ(picture.height, 50 * c.scale);
        expectCells(picture, c.scale);
    }
}

TEST(Render, TheLegendListsTheNodesThatOccurBelowTheUntouchedMap) {
    GameDir dir;
    fixture(dir);
    const int scale = 15;
    Outcome outcome = worldtool(dir, {"render", "--legend", "-o", "legend.png"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    Picture picture = decode(dir / "legend.png");
    ASSERT_EQ(picture.width, 50 * scale);
    ASSERT_GT(picture.height, 50 * scale);
    expectCells(picture, scale);
    std::set<Rgb> legendColours;
    for (int y = 50 * scale; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            legendColours.insert(picture.at(x, y));
    for (int id = 1; id <= 4; id++)
        EXPECT_TRUE(legendColours.count(COLOURS[id])) << "swatch of node " << id;
    EXPECT_FALSE(legendColours.count(COLOURS[5])) << "a node that does not occur has no swatch";
}

TEST(Render, ALongNameWidensThePictureToTheRightOnly) {
    GameDir dir;
    fixture(dir);
    std::string longName = "t:" + std::string(90, 'n');
    dir.write("tmp/nodelist", longName + " #00FF00\n");
    dir.write("world/map", mapText([](int, int) { return 1; }));
    Outcome outcome = worldtool(dir, {"render", "--legend", "--scale", "2"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    Picture picture = decode(dir / "world/map.png");
    EXPECT_GT(picture.width, 100) << "the legend line is wider than the map";
    for (int y = 0; y < 100; y++) {
        EXPECT_EQ(picture.at(99, y), (Rgb{0, 255, 0}));
        EXPECT_EQ(picture.at(100, y), BLACK) << "background right of the map, as in a wider window";
    }
}

TEST(Render, FailuresNameTheFileAndTheReason) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {"no map", {"render", "missing/map"}, "render: cannot read missing/map: No such file or directory"},
        {"no output directory", {"render", "-o", "nowhere/x.png"},
         "render: cannot write nowhere/x.png: No such file or directory"},
        {"map is a directory", {"render", "world"}, "render: cannot read world: Is a directory"},
    };
    for (const Case& c : cases) {
        GameDir dir;
        fixture(dir);
        Outcome outcome = worldtool(dir, c.args);
        EXPECT_EQ(outcome.exitCode, 2) << c.what;
        EXPECT_EQ(errorLines(outcome.err), 1) << c.what << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_FALSE(dir.exists("world/map.png")) << c.what;
    }
}

} // namespace
