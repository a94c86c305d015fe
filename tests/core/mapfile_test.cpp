// The map file: the exact text the writer produces, the reader's handling of every odd input,
// and the atomic replace that never leaves a torn file, a temporary or a followed symlink.
#include "tests/support/gamedir.h"
#include "tests/support/maptext.h"
#include "tests/support/registry.h"
#include "tests/harness/referencemap.h"

#include "core/load.h"
#include "core/log.h"
#include "core/map.h"
#include "core/mapreader.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/replacefile.h"
#include "core/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace fs = std::filesystem;

namespace {

// A node list of `count` nodes, so that ids 1 to count resolve to real nodes.
std::string nodeList(int count) {
    std::string text;
    // Counting starts at 1 because the unknown node holds id 0, so t:n7 gets id 7. A count of 0
    // gives an empty list.
    for (int i = 1; i <= count; i++)
        text += "t:n" + std::to_string(i) + " #010203\n";
    return text;
}

// Asks id(x, y) for each cell and stores the registry's own node for that id. The map then points
// into the registry, which must outlive its use.
template <class Id>
void fill(const Registry& registry, Map& map, Id id) {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            map.setNode(x, y, registry.byId(id(x, y)));
}

// A space follows the last id as well, so this line is 50 * 2 + 1 = 101 bytes long.
const std::string ALL_UNKNOWN_LINE = repeat("0 ", MAP_SIZE) + "\n";

TEST(MapFileFormat, AllUnknownMapIsFiftyLinesOfFiftyZeros) {
    Registry registry(log);
    registerNodeList(registry, "");
    Map map;
    fill(registry, map, [](int, int) { return 0; });
    std::string text = formatMap(&map);
    EXPECT_EQ(text, repeat(ALL_UNKNOWN_LINE, MAP_SIZE));
    // 50 lines of 101 bytes.
    EXPECT_EQ(text.size(), 5050u);
}

TEST(MapFileFormat, CellWithoutNodeIsWrittenAsTheUnknownId) {
    Registry registry(log);
    registerNodeList(registry, nodeList(3));
    Map map; // every cell null
    // Cell (0, 1) is the second token of the first line; the null cells around it must come out as
    // 0.
    map.setNode(0, 1, registry.byId(3));
    EXPECT_EQ(formatMap(&map), "0 3 " + repeat("0 ", MAP_SIZE - 2) + "\n" + repeat(ALL_UNKNOWN_LINE, MAP_SIZE - 1));
}

TEST(MapFileFormat, LineNHoldsColumnNTopToBottom) {
    Registry registry(log);
    registerNodeList(registry, nodeList(99));
    Map map;
    // Only column 1 varies with y, running from 50 to 99, while the other columns repeat their own
    // x. A writer that swapped x and y would mix these numbers within one line.
    fill(registry, map, [](int x, int y) { return x == 1 ? y + 50 : x; });
    std::string text = formatMap(&map);
    std::vector<std::string> lines;
    // Each piece keeps its line feed, so the space before it is compared too.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start + 1));
    ASSERT_EQ(lines.size(), 50u);
    std::string column1;
    for (int y = 0; y < MAP_SIZE; y++)
        column1 += std::to_string(y + 50) + " ";
    EXPECT_EQ(lines[1], column1 + "\n");
    EXPECT_EQ(lines[0], ALL_UNKNOWN_LINE);
    EXPECT_EQ(lines[49], repeat("49 ", MAP_SIZE) + "\n");
}

TEST(MapFileFormat, TwoDigitIdsTake7550Bytes) {
    Registry registry(log);
    registerNodeList(registry, nodeList(99));
    Map map;
    // The remainder runs from 0 to 89, which keeps the ids between 10 and 99, two digits each.
    fill(registry, map, [](int x, int y) { return 10 + (x * 7 + y) % 90; });
    // 2,500 cells of two digits and a space make 7,500 bytes, and 50 line feeds complete the sum.
    EXPECT_EQ(formatMap(&map).size(), 7550u);
}

TEST(MapFile, SavedAndLoadedBackGivesTheSameNodePointers) {
    Registry registry(log);
    registerNodeList(registry, nodeList(NODELIST_SIZE - 1)); // ids of one, two and three digits
    GameDir dir(GameDir::EMPTY);
    // The empty game directory has no "world", and save does not create it but fails with ENOENT.
    fs::create_directory(dir / "world");
    // MAP_PATH is relative, so save and loadMap find the file from the working directory.
    WorkingDir inside(dir.path());
    Map written;
    // The first cells get 0, 37 and 74, so neighbours along a column differ and a token read one
    // place off is noticed.
    fill(registry, written, [](int x, int y) { return (x * MAP_SIZE + y) * 37 % NODELIST_SIZE; });
    ASSERT_EQ(save(&written), 0);
    EXPECT_EQ(dir.read(MAP_PATH), formatMap(&written));
    Map read;
    ASSERT_EQ(loadMap(registry, &read), 0);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            ASSERT_EQ(read.getNode(x, y), written.getNode(x, y)) << x << "," << y;
}

// What the reader leaves in each cell: the id it stored, or UNTOUCHED for a cell it never wrote.
struct Cell {
    int x, y, id;
};
struct ReaderCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores, as googletest requires.
    const char* name;
    std::string file;
    std::vector<Cell> cells; // every cell not listed stays UNTOUCHED
};

// The cells that one complete line of the file fills, all with the same id.
std::vector<Cell> column(int x, int id) {
    std::vector<Cell> cells;
    for (int y = 0; y < MAP_SIZE; y++)
        cells.push_back({x, y, id});
    return cells;
}
// Takes its left side by value and extends that copy, so the operands stay as they were. Should a
// cell appear twice, the later entry wins when the expectations are filled in.
std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The cells written by a file with a single token on each line: row 0 of the first columns.
std::vector<Cell> firstRow(int lines, int id) {
    std::vector<Cell> cells;
    for (int x = 0; x < lines; x++)
        cells.push_back({x, 0, id});
    return cells;
}

// Ends without a line feed, so that a case can add further tokens to the same line.
const std::string FULL_LINE_OF_1 = repeat("1 ", MAP_SIZE);
// The literal is split after the first NUL because "\01" would be read as one octal escape instead
// of a NUL and the digit 1.
const char BINARY[] = "\0" "1 4\0 \xff\xfe 8\x80\x01 ";
// The explicit length keeps the NULs inside, where a plain C string would stop, and leaves out the
// one that ends the literal.
const std::string BINARY_BYTES(BINARY, sizeof BINARY - 1);

// The registry holds the unknown node and t:n1 to t:n12.
const ReaderCase READER_CASES[] = {
    {"EmptyFile", "", {}},
    {"ShortFile", "1 2 3 \n4 ", {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {1, 0, 4}}},
    {"TokensPastThe50thDroppedTheNextLineFromRow0", FULL_LINE_OF_1 + "2 3 \n4 \n",
     column(0, 1) + std::vector<Cell>{{1, 0, 4}}},
    {"LinesPastThe50thDropped", repeat("5 \n", MAP_SIZE) + "6 \n6 \n", firstRow(MAP_SIZE, 5)},
    {"LeadingDigitsMakeTheId", "7x 12ab ", {{0, 0, 7}, {0, 1, 12}}},
    {"ALetterFirstGivesTheUnknownNode", "abc x1 ", {{0, 0, 0}, {0, 1, 0}}},
    {"TwoSpacesMakeAnEmptyToken", "1  2 ", {{0, 0, 1}, {0, 1, 0}, {0, 2, 2}}},
    {"ALoneSpaceIsAnEmptyToken", " ", {{0, 0, 0}}},
    {"SignsAsAtoiReadsThem", "-3 +5 -0 - ", {{0, 0, 0}, {0, 1, 5}, {0, 2, 0}, {0, 3, 0}}},
    {"IdsAtOrPastTheRegistrySEnd", "13 999 1000 ", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}},
    {"LeadingTabCarriageReturnVerticalTabSkipped", "\t2 \r3 \v4 \f5 ", {{0, 0, 2}, {0, 1, 3}, {0, 2, 4}, {0, 3, 5}}},
    {"TrailingTabOrCarriageReturnEndsTheDigits", "2\t 3\r ", {{0, 0, 2}, {0, 1, 3}}},
    {"ACarriageReturnBeforeTheLineFeedIsOneMoreToken", "2 \r\n3 ", {{0, 0, 2}, {0, 1, 0}, {1, 0, 3}}},
    {"CRLFAfterAFullLineFallsPastTheGrid", FULL_LINE_OF_1 + "\r\n2 \r\n", column(0, 1) + std::vector<Cell>{{1, 0, 2}, {1, 1, 0}}},
    {"AFifthCharacterIsDropped", "00007 0001x 11111111 ", {{0, 0, 0}, {0, 1, 1}, {0, 2, 0}}},
    {"ALongTokenStaysOneToken", repeat("9", 5000) + " 3 ", {{0, 0, 0}, {0, 1, 3}}},
    {"NoSpaceBeforeTheLineFeedOrTheEnd", "1 2\n3", {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}}},
    {"EmptyLinesAdvanceTheColumn", "\n\n1 \n", {{2, 0, 1}}},
    {"NULAndOtherBinaryBytes", BINARY_BYTES, {{0, 0, 0}, {0, 1, 4}, {0, 2, 0}, {0, 3, 8}}},
};

class MapFileReading : public testing::TestWithParam<ReaderCase> {
protected:
    // Ids 0 to 12 exist afterwards, which makes 12 the last valid id and 13 the first to read as
    // unknown.
    void SetUp() override { registerNodeList(registry, nodeList(12)); }

    Registry registry{log};
};

TEST_P(MapFileReading, StoresEachTokenAtItsLineAndPosition) {
    const ReaderCase& c = GetParam();
    Node untouched = *registry.byId(1); // a copy, outside the registry: no lookup yields it
    Map map;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            map.setNode(x, y, &untouched);
    loadMapText(registry, &map, c.file.data(), static_cast<long>(c.file.size()));

    // A flat copy of the grid indexed by x * 50 + y, so the listed cell {1, 0, 4} puts 4 at index
    // 50.
    std::vector<int> expected(MAP_SIZE * MAP_SIZE, UNTOUCHED);
    for (const Cell& cell : c.cells)
        expected[cell.x * MAP_SIZE + cell.y] = cell.id;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            Node* node = map.getNode(x, y);
            // The copy has the same id as t:n1, so only its address shows that the reader left the
            // cell alone.
            int got = node == &untouched ? UNTOUCHED : node->id;
            EXPECT_EQ(got, expected[x * MAP_SIZE + y]) << "cell " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(MapFileReader, MapFileReading, testing::ValuesIn(READER_CASES),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(MapFileReader, AgreesWithACharacterByCharacterReading) {
    Registry registry(log);
    registerNodeList(registry, nodeList(12));
    Node untouched = *registry.byId(1);
    // Mostly well-formed ids, so that long runs of them are read before an odd character comes.
    const std::string alphabet = "0123456789012345678901234567890123456789          \n\n\nx-+\r\t";
    // The fixed seed repeats the same texts on each run, so a failing one comes back.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; round++) {
        // Lengths run from 0 to 599, so the empty text can occur, and many cells must stay
        // untouched.
        std::string text(random() % 600, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        Map map;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                map.setNode(x, y, &untouched);
        loadMapText(registry, &map, text.data(), static_cast<long>(text.size()));
        // The expected ids come from a separate reading of the same text. It needs the registry's
        // size because ids at or past it read as unknown.
        std::vector<int> expected = referenceIds(text, registry.size());
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++) {
                Node* node = map.getNode(x, y);
                ASSERT_EQ(node == &untouched ? UNTOUCHED : node->id, expected[x * MAP_SIZE + y])
                    << "cell " << x << "," << y << " of \"" << text << "\"";
            }
    }
}

TEST(MapFileReader, FileReadsLikeTheSameTextInMemory) {
    Registry registry(log);
    registerNodeList(registry, nodeList(12));
    GameDir dir(GameDir::EMPTY);
    WorkingDir inside(dir.path());
    // Longer than one read buffer of 16,384 bytes, with the token "12" split across its end.
    std::string text = "5 " + repeat("z", 16380) + " 12 \n" + repeat(repeat("3 ", MAP_SIZE) + "\n", 49);
    // "5 " and the 16,380 letters fill offsets 0 to 16,381 and the space takes 16,382. The "1" is
    // then the last byte of the first buffer, and the "2" opens the next.
    ASSERT_EQ(text.substr(16383, 2), "12");
    dir.write(MAP_PATH, text);
    Map fromFile, fromText;
    ASSERT_EQ(loadMap(registry, &fromFile), 0);
    loadMapText(registry, &fromText, text.data(), static_cast<long>(text.size()));
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            ASSERT_EQ(fromFile.getNode(x, y), fromText.getNode(x, y)) << x << "," << y;
    // The long run of letters counts as one token without digits, hence id 0. The 12 behind it
    // proves that the two halves were joined, since a split would have given 1 and 2.
    EXPECT_EQ(fromFile.getNode(0, 1)->id, 0);
    EXPECT_EQ(fromFile.getNode(0, 2)->id, 12);
    EXPECT_EQ(fromFile.getNode(49, 49)->id, 3);
}

TEST(MapFileReader, IdsNameTheNodesOfTheRegistryItIsHanded) {
    // Both registries are alive at once, so a reader that used some shared registry would return
    // the wrong addresses below.
    Registry three(log), one(log);
    registerNodeList(three, nodeList(3));
    registerNodeList(one, nodeList(1));
    const std::string text = "1 3 ";
    Map fromThree, fromOne;
    loadMapText(three, &fromThree, text.data(), static_cast<long>(text.size()));
    loadMapText(one, &fromOne, text.data(), static_cast<long>(text.size()));
    EXPECT_EQ(fromThree.getNode(0, 0), three.byId(1));
    EXPECT_EQ(fromThree.getNode(0, 1), three.byId(3));
    EXPECT_EQ(fromOne.getNode(0, 0), one.byId(1));
    EXPECT_EQ(fromOne.getNode(0, 1), one.unknown()) << "3 is past the end of that registry";
}

TEST(MapFileReader, ReportsAFileItCannotReadAndTouchesNoCell) {
    Registry registry(log);
    registerNodeList(registry, nodeList(1));
    struct Case {
        const char* what;
        void (*setUp)(const GameDir&);
        int error;
    };
    // On Linux a directory can be opened read-only and refuses only the read, with EISDIR, so a
    // failure after a successful open has to be reported too.
    const Case cases[] = {
        {"no world directory", [](const GameDir&) {}, ENOENT},
        {"no map yet", [](const GameDir& d) { fs::create_directory(d / "world"); }, ENOENT},
        {"the map is a directory", [](const GameDir& d) { fs::create_directories(d / MAP_PATH); }, EISDIR},
    };
    for (const Case& c : cases) {
        GameDir dir(GameDir::EMPTY);
        c.setUp(dir);
        WorkingDir inside(dir.path());
        // New maps hold only nulls, so a null in each cell afterwards means that nothing was
        // stored.
        Map map;
        EXPECT_EQ(loadMap(registry, &map), c.error) << c.what;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                ASSERT_EQ(map.getNode(x, y), nullptr) << c.what;
    }
}

// The atomic replace, in-process: the file appears whole, nothing else is left in "world".
class MapFileWrite : public testing::Test {
protected:
    void SetUp() override {
        registerNodeList(registry, nodeList(3));
        fs::create_directory(dir / "world");
        // Uses ids 0 to 3, so the saved map holds the unknown node as well as all three listed
        // ones.
        fill(registry, map, [](int x, int y) { return (x + y) % 4; });
    }

    // Sorted because directory iteration has no fixed order. Names that begin with a dot are
    // included, which is how left-over temporaries show up.
    std::vector<std::string> worldEntries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "world"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The writer's process id is part of the name: process 42 would use "world/.map.42.tmp". It
    // lets a later save tell the leavings of ended writers from files still in use.
    static std::string tempName(pid_t pid) { return "world/.map." + std::to_string(pid) + ".tmp"; }
    // Where the file that stood at the path is kept aside during a replacement, under the same
    // scheme.
    static std::string keptName(pid_t pid) { return "world/.map." + std::to_string(pid) + ".old"; }

    // Declared before the map, whose cells point into it, so it is destroyed after the map.
    Registry registry{log};
    GameDir dir{GameDir::EMPTY};
    Map map;
};

TEST_F(MapFileWrite, ReplacesTheMapAndLeavesNoTemporary) {
    dir.write(MAP_PATH, "old");
    WorkingDir inside(dir.path());
    ASSERT_EQ(save(&map), 0);
    EXPECT_EQ(dir.read(MAP_PATH), formatMap(&map));
    EXPECT_EQ(worldEntries(), std::vector<std::string>{"map"});
}

TEST_F(MapFileWrite, FailsWithTheOsReasonAndWritesNothingWithoutAWorldDirectory) {
    struct Case {
        const char* what;
        void (*setUp)(const GameDir&);
        int error;
    };
    const Case cases[] = {
        {"no world directory", [](const GameDir& d) { fs::remove(d / "world"); }, ENOENT},
        {"world is a regular file",
         [](const GameDir& d) {
             fs::remove(d / "world");
             d.write("world", "x");
         },
         ENOTDIR},
        {"world/map is a directory", [](const GameDir& d) { fs::create_directory(d / MAP_PATH); }, EISDIR},
    };
    for (const Case& c : cases) {
        // Each case rearranges a directory of its own, so the fixture's stays whole and no case
        // affects the next.
        GameDir other(GameDir::EMPTY);
        fs::create_directory(other / "world");
        c.setUp(other);
        WorkingDir inside(other.path());
        EXPECT_EQ(save(&map), c.error) << c.what;
        // Only the last case still has a "world" directory to look into; the "map" found there is
        // the directory that blocked the save.
        if (fs::is_directory(other / "world")) {
            std::vector<std::string> left;
            for (const fs::directory_entry& entry : fs::directory_iterator(other / "world"))
                left.push_back(entry.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{"map"}) << c.what << ": no temporary left";
        }
    }
}

TEST_F(MapFileWrite, RemovesTemporariesOfDeadWritersOnlyAndIgnoresOtherNames) {
    pid_t dead = fork();
    // _exit ends the child at once, without running the test program's exit handlers or flushing
    // its copied output buffers a second time.
    if (dead == 0)
        _exit(0);
    // Until it is waited for, an ended child remains as a zombie whose process id still counts as
    // existing.
    waitpid(dead, nullptr, 0);
    const pid_t live = 1; // init never ends
    // Both names of the dead process must go and both of the live one must stay. The four files
    // after them do not fit the pattern of ".map.", a number, and ".tmp" or ".old", so they must
    // stay as well.
    dir.write(tempName(dead), "left by a killed run");
    dir.write(keptName(dead), "kept by a killed run");
    dir.write(tempName(live), "a live writer's");
    dir.write(keptName(live), "kept by a live writer");
    dir.write("world/.map.x1.tmp", "not a pid");
    dir.write("world/.map.1.bak", "not our suffix");
    dir.write("world/.seed.1.tmp", "another file's");
    dir.write("world/notes", "the player's");
    WorkingDir inside(dir.path());
    ASSERT_EQ(save(&map), 0);
    EXPECT_FALSE(dir.exists(tempName(dead)));
    EXPECT_FALSE(dir.exists(keptName(dead)));
    EXPECT_EQ(worldEntries(), (std::vector<std::string>{".map.1.bak", ".map.1.old", ".map.1.tmp", ".map.x1.tmp",
                                                        ".seed.1.tmp", "map", "notes"}));
}

TEST_F(MapFileWrite, SymlinksAreReplacedNeverWrittenThrough) {
    dir.write("victim", "precious");
    const std::string victim = dir / "victim";
    const std::string dangling = dir / "created-through-a-link";
    // Both the map itself and the temporary name this process will use, to a file and to nowhere.
    for (const std::string& target : {victim, dangling}) {
        // The second round finds the regular file saved by the first, and create_symlink fails on
        // a name that exists. The temporary's link needs no removal, since the save has already
        // used up that name.
        fs::remove(dir / MAP_PATH);
        fs::create_symlink(target, dir / MAP_PATH);
        fs::create_symlink(target, dir / tempName(getpid()));
        WorkingDir inside(dir.path());
        ASSERT_EQ(save(&map), 0) << target;
        EXPECT_FALSE(fs::is_symlink(dir / MAP_PATH)) << target;
        EXPECT_EQ(dir.read(MAP_PATH), formatMap(&map)) << target;
        // symlink_status looks at the link itself. A plain exists would follow a dangling link and
        // report it as gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / tempName(getpid())))) << target;
    }
    // Checked after both rounds: the link's target kept its text, and saving through the dangling
    // link created no file.
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_FALSE(dir.exists("created-through-a-link"));
}

// What stood at the path before a replacement, and how to tell it again afterwards.
struct Standing {
    const char* name;
    void (*place)(const GameDir&);
    void (*expectAgain)(const GameDir&);
};

const Standing STANDINGS[] = {
    {"Nothing", [](const GameDir&) {}, [](const GameDir& d) { EXPECT_FALSE(fs::exists(fs::symlink_status(d / MAP_PATH))); }},
    {"AFile", [](const GameDir& d) { d.write(MAP_PATH, "the map that stood"); },
     [](const GameDir& d) {
         EXPECT_FALSE(fs::is_symlink(d / MAP_PATH));
         EXPECT_EQ(d.read(MAP_PATH), "the map that stood");
     }},
    {"ASymlinkToAFile",
     [](const GameDir& d) {
         d.write("elsewhere", "its target");
         // A relative target is resolved from the link's own directory, "world", so this names
         // "elsewhere" in the game directory.
         fs::create_symlink("../elsewhere", d / MAP_PATH);
     },
     [](const GameDir& d) {
         // Compares the link's own text, so a restore that put a copy of the target there, or a
         // link with another target, would fail.
         EXPECT_EQ(fs::read_symlink(d / MAP_PATH), "../elsewhere");
         EXPECT_EQ(d.read("elsewhere"), "its target");
     }},
    {"ADanglingSymlink", [](const GameDir& d) { fs::create_symlink("../nowhere", d / MAP_PATH); },
     [](const GameDir& d) {
         EXPECT_EQ(fs::read_symlink(d / MAP_PATH), "../nowhere");
         EXPECT_FALSE(d.exists("nowhere"));
     }},
};

// MapFileWrite already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KeptAndRestored : public MapFileWrite, public testing::WithParamInterface<Standing> {};

TEST_P(KeptAndRestored, PutsBackWhatStoodAsItWasAndLeavesNothingElse) {
    GetParam().place(dir);
    WorkingDir inside(dir.path());
    {
        // The steps build on each other: prepare takes the new text, keep secures what stands at
        // the path, commit puts the new file there, and restore undoes that. The inner block ends
        // the object's life before the directory is examined, so its own clean-up is covered.
        Replacement replacement(MAP_PATH);
        ASSERT_EQ(replacement.prepare("the new map"), 0);
        ASSERT_EQ(replacement.keep(), 0);
        ASSERT_EQ(replacement.commit(), 0);
        EXPECT_EQ(dir.read(MAP_PATH), "the new map");
        ASSERT_EQ(replacement.restore(), 0);
    }
    GetParam().expectAgain(dir);
    std::vector<std::string> entries = worldEntries();
    // Whether "map" is there depends on what stood before, and expectAgain has already judged it,
    // so only other names count here.
    entries.erase(std::remove(entries.begin(), entries.end(), "map"), entries.end());
    EXPECT_EQ(entries, std::vector<std::string>{}) << "no temporary and no kept file left";
}

TEST_P(KeptAndRestored, WithoutRestoreTheNewFileStaysAndTheKeptOneGoes) {
    GetParam().place(dir);
    WorkingDir inside(dir.path());
    {
        // Without a call to restore, the kept file has to be gone once this object's block ends.
        Replacement replacement(MAP_PATH);
        ASSERT_EQ(replacement.prepare("the new map"), 0);
        ASSERT_EQ(replacement.keep(), 0);
        ASSERT_EQ(replacement.commit(), 0);
    }
    // Even where a symlink stood, the path must now hold a file of its own and not the new text
    // written through the link.
    EXPECT_FALSE(fs::is_symlink(dir / MAP_PATH));
    EXPECT_EQ(dir.read(MAP_PATH), "the new map");
    EXPECT_EQ(worldEntries(), std::vector<std::string>{"map"});
}

INSTANTIATE_TEST_SUITE_P(MapFileWrite, KeptAndRestored, testing::ValuesIn(STANDINGS),
                         [](const testing::TestParamInfo<Standing>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace qm
