// Start-up against a broken mod script, a missing interpreter and every kind of bad node list:
// the server still ends start-up with "Starting" and writes the world that the node list it
// could read gives, logging exactly what a run in-process logs.
#include "tests/support/registry.h"
#include "tests/server/serverrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

const long long CLOCK = 1400000000;
const std::string NO_NODE_LIST; // what a missing, unreadable or directory node list registers

std::string extraLines(int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += "extra:n" + std::to_string(i) + " #102030\n";
    return text;
}

std::string binaryBytes(size_t count) {
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

const std::string CHATTER = [] {
    std::string text;
    for (int i = 0; i < 20000; i++)
        text += "chatter\n";
    return text;
}();

struct StartUpCase {
    const char* what;
    void (*setUp)(const GameDir&);
    std::string nodelist;      // the node list the server ends up reading
    std::string scriptOutput;  // what the mod script writes to standard output
    std::string errorMentions; // a piece of what standard error must hold, "" for nothing at all
    std::vector<std::string> env = {};
    const Fault* fault = nullptr;
};

void noModScript(const GameDir& d) { fs::remove(d / "builtin/init.lua"); }
void idleModScript(const GameDir& d) { d.write("builtin/init.lua", ""); }
void earlierNodeList(const GameDir& d) { d.write("tmp/nodelist", shippedNodeList()); }

const Fault UNREADABLE_NODE_LIST = {"fopen", "*/tmp/nodelist", 1, "EACCES"};

// Built when the test runs: the shipped node list comes from running the real mod script.
std::vector<StartUpCase> startUpCases() {
    return {
    {"mod script missing", noModScript, NO_NODE_LIST, "", "builtin/init.lua"},
    {"mod script missing, an earlier node list in place",
     [](const GameDir& d) {
         noModScript(d);
         earlierNodeList(d);
     },
     shippedNodeList(), "", "builtin/init.lua"},
    {"mod script failing",
     [](const GameDir& d) {
         earlierNodeList(d);
         d.write("builtin/init.lua", "error('broken on purpose')\n");
     },
     shippedNodeList(), "", "broken on purpose"},
    {"mod script printing a lot on both outputs",
     [](const GameDir& d) {
         fs::rename(d / "builtin/init.lua", d / "builtin/loader.lua");
         d.write("builtin/init.lua", "io.write(string.rep('chatter\\n', 20000))\n"
                                     "io.stderr:write(string.rep('noise\\n', 20000))\n"
                                     "dofile('builtin/loader.lua')\n");
     },
     shippedNodeList(), CHATTER, "noise\nnoise\n"},
    {"lua missing", earlierNodeList, shippedNodeList(), "", "lua", {"PATH=/nonexistent"}},
    {"node list missing", idleModScript, NO_NODE_LIST, "", ""},
    {"node list a directory",
     [](const GameDir& d) {
         idleModScript(d);
         fs::create_directory(d / "tmp/nodelist");
     },
     NO_NODE_LIST, "", ""},
    {"node list unreadable", [](const GameDir&) {}, NO_NODE_LIST, "", "", {}, &UNREADABLE_NODE_LIST},
    {"node list of 2,000 lines",
     [](const GameDir& d) {
         idleModScript(d);
         d.write("tmp/nodelist", shippedNodeList() + extraLines(1990));
     },
     shippedNodeList() + extraLines(1990), "", ""},
    {"node list of binary bytes",
     [](const GameDir& d) {
         idleModScript(d);
         d.write("tmp/nodelist", binaryBytes(4096));
     },
     binaryBytes(4096), "", ""},
    };
}

TEST(ServerStartUp, BadModScriptOrNodeListStillStartsAndGenerates) {
    for (const StartUpCase& c : startUpCases()) {
        GameDir dir;
        c.setUp(dir);
        Outcome outcome = run(serverCommand(dir, CLOCK, {}, c.env, c.fault));
        Generation expected = generate(static_cast<int>(CLOCK), c.nodelist);
        EXPECT_EQ(outcome.exitCode, 0) << c.what;
        EXPECT_EQ(outcome.out, logLine("Initializing") + logLine("Initializing Mods") + c.scriptOutput +
                                   logLine("Initializing Nodes") + expected.registrationLog + logLine("Starting") +
                                   logLine("Generating Map") + expected.generationLog + logLine("Saving Map"))
            << c.what;
        if (c.errorMentions.empty())
            EXPECT_EQ(outcome.err, "") << c.what;
        else
            EXPECT_NE(outcome.err.find(c.errorMentions), std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_EQ(dir.read("world/map"), expected.map) << c.what;
        EXPECT_EQ(dir.read("world/seed"), std::to_string(CLOCK)) << c.what;
    }
}

} // namespace
