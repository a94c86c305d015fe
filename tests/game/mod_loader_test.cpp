// The shipped mod loader: mods run in sorted order, every registration is checked, and a bad
// one stops the loader with a message naming the mod and the node, leaving the list as it was.
#include "tests/support/gamedir.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {

namespace fs = std::filesystem;

namespace {

Outcome runLoader(const GameDir& dir) {
    return run(Command({"/bin/sh", "-c", "lua builtin/init.lua"}, dir.path()));
}

TEST(ModLoader, WritesTheBaseModThenLaterModsInSortedOrder) {
    GameDir dir;
    dir.write("mods/zeta/init.lua", "quillonmarsh.define_node('zeta:glow', '#a0b0c0')\n");
    dir.write("mods/saffron/init.lua", "quillonmarsh.define_node('saffron:petal', '#FF8000')\n");
    dir.write("mods/notamod/readme.txt", "no init.lua, so not a mod\n");
    Outcome outcome = runLoader(dir);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::string list = dir.read("tmp/nodelist");
    size_t base = list.find("quillonmarsh:air #");
    size_t saffron = list.find("saffron:petal #FF8000\n");
    size_t zeta = list.find("zeta:glow #A0B0C0\n");
    ASSERT_NE(base, std::string::npos) << list;
    EXPECT_LT(base, saffron) << list;
    EXPECT_LT(saffron, zeta) << list;
    EXPECT_EQ(list.back(), '\n');
}

struct BadMod {
    const char* name;
    std::string registration; // the body of mods/bad/init.lua
    std::string named;        // what the message must name besides the mod
};

const BadMod BAD_MODS[] = {
    {"SpaceInTheName", "quillonmarsh.define_node('bad:two words', '#010203')", "bad:two words"},
    {"AnotherModsPrefix", "quillonmarsh.define_node('quillonmarsh:fake', '#010203')", "quillonmarsh:fake"},
    {"NoPrefix", "quillonmarsh.define_node('plain', '#010203')", "plain"},
    {"EmptyWord", "quillonmarsh.define_node('bad:', '#010203')", "bad:"},
    {"NameOver99Bytes", "quillonmarsh.define_node('bad:' .. string.rep('x', 96), '#010203')", "1 to 99 bytes, not 100"},
    {"NameNotAString", "quillonmarsh.define_node(42, '#010203')", "node 42: a name is a string, not a number"},
    {"ColourNotHex", "quillonmarsh.define_node('bad:hue', '#GG0000')", "bad:hue"},
    {"ColourTooShort", "quillonmarsh.define_node('bad:hue', '#FFF')", "bad:hue"},
    {"RegisteredTwice",
     "quillonmarsh.define_node('bad:twin', '#010203')\nquillonmarsh.define_node('bad:twin', '#010203')", "bad:twin"},
    {"TooManyNodes", "for i = 1, 1000 do quillonmarsh.define_node('bad:n' .. i, '#010203') end", "bad:n1000"},
    {"ALuaError", "error('boom')", "boom"},
    {"ASyntaxError", "this is not lua", "init.lua"},
    {"CallsOsExit", "quillonmarsh.define_node('bad:early', '#010203')\nos.exit(3)",
     "calls os.exit(3), which would end the loader; the node list is left as it was"},
};

class BadModLoaded : public testing::TestWithParam<BadMod> {};

TEST_P(BadModLoaded, IsRefusedWithAMessageAndThePreviousListKept) {
    GameDir dir;
    ASSERT_EQ(runLoader(dir).exitCode, 0);
    std::string previous = dir.read("tmp/nodelist");
    dir.write("mods/bad/init.lua", GetParam().registration + "\n");
    Outcome outcome = runLoader(dir);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err.rfind("mod loader: mod bad", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().named), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read("tmp/nodelist"), previous);
    EXPECT_EQ(outcome.out, "");
}

INSTANTIATE_TEST_SUITE_P(ModLoader, BadModLoaded, testing::ValuesIn(BAD_MODS),
                         [](const testing::TestParamInfo<BadMod>& info) { return std::string(info.param.name); });

std::vector<std::string> tmpEntries(const GameDir& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "tmp"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ModLoader, LeavesNoTemporaryFileBehind) {
    GameDir dir;
    ASSERT_EQ(runLoader(dir).exitCode, 0);
    EXPECT_EQ(tmpEntries(dir), std::vector<std::string>{"nodelist"});
}

// Like the world's: a temporary whose loader no longer runs is removed, a live one's is kept.
TEST(ModLoader, RemovesTheTemporariesOfLoadersKilledMidRun) {
    GameDir dir;
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    std::string killed = "nodelist." + std::to_string(dead) + ".0badc0de.tmp";
    std::string live = "nodelist.1.0badc0de.tmp"; // init never ends
    dir.write("tmp/" + killed, "half a list");
    dir.write("tmp/" + live, "a live loader's");
    dir.write("tmp/notes", "the player's");
    ASSERT_EQ(runLoader(dir).exitCode, 0);
    EXPECT_EQ(tmpEntries(dir), (std::vector<std::string>{"nodelist", live, "notes"}));
}

// The interpreter turns Ctrl-C into an error; the loader ends with the status a shell gives for
// it, so that the program that started it stops too when no shell around it dies of the signal.
TEST(ModLoader, CtrlCEndsItWithTheShellsStatusForIt) {
    GameDir dir;
    ASSERT_EQ(runLoader(dir).exitCode, 0);
    std::string previous = dir.read("tmp/nodelist");
    Outcome outcome = interruptDuringTheModScript(Command({"/usr/bin/env", "lua", "builtin/init.lua"}, dir.path()), SIGINT);
    EXPECT_EQ(outcome.exitCode, 130) << outcome.err;
    EXPECT_EQ(outcome.err, "mod loader: interrupted\n");
    EXPECT_EQ(dir.read("tmp/nodelist"), previous);
    EXPECT_EQ(tmpEntries(dir), std::vector<std::string>{"nodelist"});
}

} // namespace

}  // namespace qm
