// The shipped mod loader: mods run in sorted order, every registration is checked, and a bad
// one stops the loader with a message naming the mod and the node, leaving the list as it was.
#include "tests/support/gamedir.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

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
    const char* what;
    std::string registration; // the body of mods/bad/init.lua
    std::string named;        // what the message must name besides the mod
};

const BadMod BAD_MODS[] = {
    {"space in the name", "quillonmarsh.define_node('bad:two words', '#010203')", "bad:two words"},
    {"another mod's prefix", "quillonmarsh.define_node('quillonmarsh:fake', '#010203')", "quillonmarsh:fake"},
    {"no prefix", "quillonmarsh.define_node('plain', '#010203')", "plain"},
    {"empty word", "quillonmarsh.define_node('bad:', '#010203')", "bad:"},
    {"name over 99 bytes", "quillonmarsh.define_node('bad:' .. string.rep('x', 96), '#010203')", "bad:xxxx"},
    {"colour not hex", "quillonmarsh.define_node('bad:hue', '#GG0000')", "bad:hue"},
    {"colour too short", "quillonmarsh.define_node('bad:hue', '#FFF')", "bad:hue"},
    {"registered twice",
     "quillonmarsh.define_node('bad:twin', '#010203')\nquillonmarsh.define_node('bad:twin', '#010203')", "bad:twin"},
    {"too many nodes", "for i = 1, 1000 do quillonmarsh.define_node('bad:n' .. i, '#010203') end", "bad:n1000"},
    {"a Lua error", "error('boom')", "boom"},
    {"a syntax error", "this is not lua", "init.lua"},
};

TEST(ModLoader, RefusesABadModAndKeepsThePreviousList) {
    for (const BadMod& bad : BAD_MODS) {
        GameDir dir;
        ASSERT_EQ(runLoader(dir).exitCode, 0);
        std::string previous = dir.read("tmp/nodelist");
        dir.write("mods/bad/init.lua", bad.registration + "\n");
        Outcome outcome = runLoader(dir);
        EXPECT_NE(outcome.exitCode, 0) << bad.what;
        EXPECT_NE(outcome.err.find("mod bad"), std::string::npos) << bad.what << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(bad.named), std::string::npos) << bad.what << ": " << outcome.err;
        EXPECT_EQ(dir.read("tmp/nodelist"), previous) << bad.what;
        EXPECT_EQ(outcome.out, "") << bad.what;
    }
}

TEST(ModLoader, LeavesNoTemporaryFileBehind) {
    GameDir dir;
    ASSERT_EQ(runLoader(dir).exitCode, 0);
    Outcome listing = run(Command({"/bin/ls", "-A", dir / "tmp"}));
    EXPECT_EQ(listing.out, "nodelist\n");
}

} // namespace
