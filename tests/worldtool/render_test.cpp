// worldtool render draws every cell as the viewer does: a square of SCALE pixels in its node's
// 8-bit colour at (x * SCALE, y * SCALE), black where the file gives no node; --legend adds
// the nodes that occur below the map, laid out as the world page's legend. Checked pixel by pixel
// on the decoded PNG.
#include "tests/worldtool/toolrun.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace qm {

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

// The legend read back by its rule: the world page's measures (15 pixel swatches with a 1 pixel
// grey edge, 8 pixels in, rows 21 apart, 8 pixel margins, 15 pixel text) up to the viewer's scale,
// grown with the cell beyond it; the names in the page's text colour, a grey, and the counts in
// its muted colour, a blue-grey, each drawn at some share over the black background.
struct Measures {
    double grown;
    int swatch, edge, margin, gap, line;
    explicit Measures(int scale) : grown(std::max(scale, 15) / 15.0) {
        auto whole = [&](double pixels) { return static_cast<int>(std::lround(pixels * grown)); };
        swatch = whole(15);
        edge = whole(1);
        margin = whole(8);
        gap = whole(8);
        line = whole(21);
    }
};

const Rgb SWATCH_EDGE = {128, 128, 128};
constexpr int NAME_GREY = 0xe8;
const Rgb COUNT_COLOUR = {0xa9, 0xad, 0xb4};
constexpr double DIGIT_HEIGHT = 0.73; // in em, in the legend's DejaVu Sans
// A share of ink below this may be the faint edge of either kind of text.
constexpr int STRONG = 48;

struct Rect {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // right, bottom past the last
    int pixels = 0;
    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
        pixels++;
    }
    bool empty() const { return pixels == 0; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

enum class Ink { BACKGROUND, NAME, COUNT, FAINT, STRAY };

// A grey no brighter than the text colour is the name's; a pixel of the muted colour's hue, the
// count's. Their faint edges look alike and are left out of the measures.
Ink inkOf(const Rgb& p) {
    if (p == BLACK)
        return Ink::BACKGROUND;
    if (p[0] == p[1] && p[1] == p[2] && p[0] <= NAME_GREY)
        return p[0] >= STRONG ? Ink::NAME : Ink::FAINT;
    bool mutedHue = p[0] < p[1] + 1 && p[1] <= p[2] && p[2] > p[0];
    if (mutedHue && p[0] <= COUNT_COLOUR[0] && p[1] <= COUNT_COLOUR[1] && p[2] <= COUNT_COLOUR[2])
        return p[0] >= STRONG ? Ink::COUNT : Ink::FAINT;
    return Ink::STRAY;
}

struct Row {
    Rect swatch; // with its edge
    Rect name, count;
    bool nameShaded = false; // a name pixel at a share between none and all: antialiased
};

// Finds each node's swatch by its colour and reads the text in its row. Each node's colour must be
// in the legend only once, as the inside of a square swatch within a grey edge.
std::vector<Row> readLegend(const Picture& picture, int scale, const std::vector<Rgb>& colours) {
    const int side = 50 * scale;
    const Measures m(scale);
    std::map<Rgb, Rect> areas;
    for (int y = side; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            areas[picture.at(x, y)].add(x, y);
    std::vector<Row> rows;
    for (size_t i = 0; i < colours.size(); i++) {
        const Rect& inside = areas[colours[i]];
        if (inside.empty() || inside.pixels != inside.width() * inside.height()) {
            ADD_FAILURE() << "row " << i << ": the swatch colour is not one filled rectangle";
            return {};
        }
        Row row;
        row.swatch.add(inside.left - m.edge, inside.top - m.edge);
        row.swatch.add(inside.right - 1 + m.edge, inside.bottom - 1 + m.edge);
        int top = side + m.margin + static_cast<int>(i) * m.line;
        for (int y = top; y < top + m.line; y++) {
            for (int x = 0; x < picture.width; x++) {
                Rgb p = picture.at(x, y);
                bool inSwatch =
                    x >= row.swatch.left && x < row.swatch.right && y >= row.swatch.top && y < row.swatch.bottom;
                if (inSwatch) {
                    bool inner = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                    EXPECT_EQ(p, inner ? colours[i] : SWATCH_EDGE) << "row " << i << " swatch pixel " << x << "," << y;
                    continue;
                }
                Ink ink = inkOf(p);
                if (ink != Ink::BACKGROUND && x < row.swatch.right) {
                    ADD_FAILURE() << "row " << i << ": ink left of the text at " << x << "," << y;
                } else if (ink == Ink::NAME) {
                    row.name.add(x, y);
                    row.nameShaded |= p[0] < NAME_GREY;
                } else if (ink == Ink::COUNT) {
                    row.count.add(x, y);
                } else if (ink == Ink::STRAY) {
                    ADD_FAILURE() << "row " << i << ": a pixel of neither text's colour at " << x << "," << y << ": "
                                  << p[0] << " " << p[1] << " " << p[2];
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

int digits(int count) { return static_cast<int>(std::to_string(count).size()); }

// The legend's rows against the layout rule, for the nodes with `colours` and `counts` in order.
void expectLegendLayout(const Picture& picture, int scale, const std::vector<Rgb>& colours,
                        const std::vector<int>& counts) {
    const int side = 50 * scale;
    const Measures m(scale);
    const int slack = static_cast<int>(std::lround(2 * m.grown)) + 1; // a glyph's side bearing
    const int rowCount = static_cast<int>(colours.size());
    ASSERT_GE(picture.width, side);
    ASSERT_EQ(picture.height, side + m.margin + rowCount * m.line + m.margin);
    std::vector<Row> rows = readLegend(picture, scale, colours);
    ASSERT_EQ(static_cast<int>(rows.size()), rowCount);
    int widestNameEnd = 0, widestCount = 0;
    for (int i = 0; i < rowCount; i++) {
        const Row& row = rows[i];
        int top = side + m.margin + i * m.line;
        SCOPED_TRACE("row " + std::to_string(i) + " at scale " + std::to_string(scale));
        EXPECT_EQ(row.swatch.left, m.margin);
        EXPECT_EQ(row.swatch.width(), m.swatch);
        EXPECT_EQ(row.swatch.height(), m.swatch);
        EXPECT_EQ(row.swatch.top, top + (m.line - m.swatch) / 2) << "the swatch centred in its row";
        ASSERT_FALSE(row.name.empty()) << "no name drawn";
        ASSERT_FALSE(row.count.empty()) << "no count drawn";
        EXPECT_TRUE(row.nameShaded) << "the name is not antialiased";
        EXPECT_GE(row.name.left, row.swatch.right + m.gap - 1) << "the name starts a gap after its swatch";
        EXPECT_LE(row.name.left, row.swatch.right + m.gap + slack);
        EXPECT_LT(row.name.right, row.count.left) << "the name before the count";
        EXPECT_LE(row.count.right, picture.width - m.margin + 1) << "the count right-aligned a margin in";
        EXPECT_GE(row.count.right, picture.width - m.margin - slack);
        EXPECT_LT(row.name.top, row.swatch.bottom) << "the name beside its swatch";
        EXPECT_GT(row.name.bottom, row.swatch.top) << "the name beside its swatch";
        // Digits are 0.73 em tall in the legend's font: 15 pixel text grown with the scale.
        EXPECT_NEAR(row.count.height(), DIGIT_HEIGHT * 15 * m.grown, 1 + m.grown) << "the text's size";
        // Digits stand on the baseline, which is at the same height in every row.
        EXPECT_NEAR(row.count.bottom - top, rows[0].count.bottom - (side + m.margin), 1);
        widestNameEnd = std::max(widestNameEnd, row.name.right);
        widestCount = std::max(widestCount, row.count.width());
        for (int j = 0; j < rowCount; j++) {
            if (digits(counts[j]) < digits(counts[i])) {
                EXPECT_GT(row.count.width(), rows[j].count.width())
                    << "a count of more digits is wider, " << counts[i] << " against " << counts[j];
            }
        }
    }
    if (picture.width > side) {
        EXPECT_NEAR(widestNameEnd + m.gap + widestCount + m.margin, picture.width, 2 * slack)
            << "a picture wider than the map is only as wide as its widest row";
    }
}

// Names in several scripts and some that are no UTF-8 at all; the counts of 1 to 4 digits.
struct LegendNode {
    std::string name;
    std::string colour;
    int count;
};
const std::vector<LegendNode> WORLD_NAMES = {
    {"t:café", "#FF4000", 1000},
    {"t:漢字", "#FF0080", 700},
    {"t:שלום", "#FF8000", 60},
    {"t:سلام", "#FF00C0", 5},
    {"t:한글かな", "#FF6060", 100},
    {"t:\xff\xfe\xe6\xbc", "#FF2020", 435},
    {"t:\x1b[31mred", "#FFC000", 200},
};
// Colours with a red of 255, which no text pixel has.
Rgb colourOf(const std::string& code) {
    return {std::stoi(code.substr(1, 2), nullptr, 16), std::stoi(code.substr(3, 2), nullptr, 16),
            std::stoi(code.substr(5, 2), nullptr, 16)};
}

// The id of each cell, column by column, when node i + 1 fills the next nodes[i].count cells.
std::vector<int> cellIds(const std::vector<LegendNode>& nodes) {
    std::vector<int> ids;
    for (size_t i = 0; i < nodes.size(); i++)
        ids.insert(ids.end(), nodes[i].count, static_cast<int>(i) + 1);
    EXPECT_EQ(ids.size(), 2500u);
    ids.resize(2500);
    return ids;
}

// The node list of `nodes`, and the map of cellIds; the mod script leaves the list alone.
void writeLegendWorld(const GameDir& dir, const std::vector<LegendNode>& nodes) {
    std::string list;
    for (const LegendNode& node : nodes)
        list += node.name + " " + node.colour + "\n";
    std::vector<int> ids = cellIds(nodes);
    dir.write("builtin/init.lua", "");
    dir.write("tmp/nodelist", list);
    dir.write("world/map", mapText([&](int x, int y) { return ids[x * 50 + y]; }));
}

int linesContaining(const std::string& log, const std::string& piece) {
    int count = 0;
    for (const std::string& line : linesOf(log))
        count += line.find(piece) != std::string::npos;
    return count;
}

class RenderLegend : public testing::TestWithParam<int> {};

TEST_P(RenderLegend, NamesInEveryScriptAndBrokenBytesAreLaidOutAsThePagesLegend) {
    const int scale = GetParam();
    GameDir dir;
    writeLegendWorld(dir, WORLD_NAMES);
    Outcome outcome = worldtool(dir, {"render", "--legend", "--scale", std::to_string(scale), "-o", "legend.png"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(linesContaining(outcome.err + outcome.out, "WARNING"), 0)
        << "every character has a glyph: " << outcome.err;
    Picture picture = decode(dir / "legend.png");
    std::vector<Rgb> colours;
    std::vector<int> counts;
    for (const LegendNode& node : WORLD_NAMES) {
        colours.push_back(colourOf(node.colour));
        counts.push_back(node.count);
    }
    std::vector<int> ids = cellIds(WORLD_NAMES);
    for (int x = 0; x < 50; x++)
        for (int y = 0; y < 50; y++)
            for (int py = y * scale; py < (y + 1) * scale; py++)
                for (int px = x * scale; px < (x + 1) * scale; px++)
                    ASSERT_EQ(picture.at(px, py), colours[ids[x * 50 + y] - 1]) << "cell " << x << "," << y;
    expectLegendLayout(picture, scale, colours, counts);
}

// Up to the viewer's scale the legend keeps the page's size, past it the legend grows.
INSTANTIATE_TEST_SUITE_P(Scales, RenderLegend, testing::Values(1, 15, 37));

TEST(Render, ALegendOf999NodesListsEveryOneInItsRow) {
    // The most nodes the registry holds beside the unknown node: the first 502 fill three cells, the rest two.
    std::vector<LegendNode> nodes;
    std::vector<Rgb> colours;
    std::vector<int> counts;
    char colour[8];
    for (int id = 1; id <= 999; id++) {
        std::snprintf(colour, sizeof colour, "#FF%02X%02X", (id >> 8) * 32, id & 0xFF);
        nodes.push_back({"m:n" + std::to_string(id), colour, id <= 502 ? 3 : 2});
        colours.push_back(colourOf(colour));
        counts.push_back(nodes.back().count);
    }
    GameDir dir;
    writeLegendWorld(dir, nodes);
    Outcome outcome = worldtool(dir, {"render", "--legend"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(linesContaining(outcome.err + outcome.out, "WARNING"), 0) << outcome.err;
    Picture picture = decode(dir / "world/map.png");
    std::vector<int> ids = cellIds(nodes);
    for (int x = 0; x < 50; x++)
        for (int y = 0; y < 50; y++)
            for (int py = y * 15; py < (y + 1) * 15; py++)
                for (int px = x * 15; px < (x + 1) * 15; px++)
                    ASSERT_EQ(picture.at(px, py), colours[ids[x * 50 + y] - 1]) << "cell " << x << "," << y;
    expectLegendLayout(picture, 15, colours, counts);
}

// The directory fontconfig finds a family's font in, through the test's own fontconfig.
std::string fontDirectory(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcChar8* found = nullptr;
    std::string directory;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(found)) == family) {
        directory = reinterpret_cast<char*>(file);
        directory.erase(directory.rfind('/'));
    }
    FcPatternDestroy(pattern);
    if (match)
        FcPatternDestroy(match);
    FcFini();
    if (directory.empty())
        ADD_FAILURE() << "no font of the family " << family << " is installed";
    return directory;
}

TEST(Render, TheLegendSaysWhatNoFontCanDraw) {
    enum Fonts { NONE, DEJAVU_ALONE, INSTALLED };
    struct Case {
        const char* what;
        Fonts fonts;
        bool legend;
        int exitCode;
        std::vector<int> warnedNodes; // names with characters no font has, by id
    };
    const Case cases[] = {
        {"no font at all", NONE, true, 2, {}},
        {"no font, and no legend to draw", NONE, false, 0, {}},
        {"a font without CJK", DEJAVU_ALONE, true, 0, {2, 5}},
        {"the installed fonts", INSTALLED, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        writeLegendWorld(dir, WORLD_NAMES);
        std::string config =
            "<?xml version=\"1.0\"?>\n<fontconfig>\n<cachedir>" + (dir / "fontcache") + "</cachedir>\n";
        if (c.fonts == DEJAVU_ALONE)
            config += "<dir>" + fontDirectory("DejaVu Sans") + "</dir>\n";
        dir.write("fonts.conf", config + "</fontconfig>\n");
        std::vector<std::string> env;
        if (c.fonts != INSTALLED)
            env.push_back("FONTCONFIG_FILE=" + (dir / "fonts.conf"));
        std::vector<std::string> args = {"render"};
        if (c.legend)
            args.push_back("--legend");
        Outcome outcome = worldtool(dir, args, env);
        std::string log = outcome.out + outcome.err;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << log;
        EXPECT_EQ(dir.exists("world/map.png"), c.exitCode == 0);
        if (c.exitCode == 0) {
            EXPECT_EQ(errorLines(outcome.err), 0) << log;
        } else {
            EXPECT_EQ(errorLines(outcome.err), 1) << log;
            EXPECT_EQ(linesContaining(outcome.err,
                                      "render: cannot draw the legend: fontconfig finds no font for \"DejaVu Sans\""),
                      1)
                << log;
            EXPECT_EQ(linesContaining(outcome.err, "fonts-dejavu-core"), 1) << "names the package to install: " << log;
        }
        EXPECT_EQ(linesContaining(log, "WARNING"), static_cast<int>(c.warnedNodes.size())) << log;
        for (int id : c.warnedNodes)
            EXPECT_EQ(linesContaining(log, "no installed font has every character of the name of node " +
                                               std::to_string(id) + ","),
                      1)
                << log;
    }
}

} // namespace

}  // namespace qm
