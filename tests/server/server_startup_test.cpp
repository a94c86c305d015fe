// Start-up against a broken mod script, a missing interpreter and every kind of bad node list:
// the server still ends start-up with "Starting" and writes the world that the node list it
// could read gives, logging exactly what a run in-process logs. Ctrl-C during the mod script,
// though, ends it there.
#include "tests/support/registry.h"
#include "tests/server/serverrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>

namespace qm {

namespace fs = std::filesystem;

namespace {

const long long CLOCK = 1400000000;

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
    const char* name;
    void (*setUp)(const GameDir&);
    std::string (*nodelist)(); // the node list the server ends up reading
    std::string scriptOutput;  // what the mod script writes to standard output
    std::string errorMentions; // a piece of what standard error must hold, "" for nothing at all
    std::vector<std::string> env = {};
    const Fault* fault = nullptr;
};

void noModScript(const GameDir& d) { fs::remove(d / "builtin/init.lua"); }
void idleModScript(const GameDir& d) { d.write("builtin/init.lua", ""); }
void earlierNodeList(const GameDir& d) { d.write("tmp/nodelist", shippedNodeList()); }

std::string noNodeList() { return ""; } // what a missing, unreadable or directory node list registers
std::string shippedList() { return shippedNodeList(); }

const Fault UNREADABLE_NODE_LIST = {"fopen", "*/tmp/nodelist", 1, "EACCES"};

const StartUpCase START_UP_CASES[] = {
    {"ModScriptMissing", noModScript, noNodeList, "", "builtin/init.lua"},
    {"ModScriptMissingAnEarlierNodeListInPlace",
     [](const GameDir& d) {
         noModScript(d);
         earlierNodeList(d);
     },
     shippedList, "", "builtin/init.lua"},
    {"ModScriptFailing",
     [](const GameDir& d) {
         earlierNodeList(d);
         d.write("builtin/init.lua", "error('broken on purpose')\n");
     },
     shippedList, "", "broken on purpose"},
    {"ModScriptPrintingALotOnBothOutputs",
     [](const GameDir& d) {
         fs::rename(d / "builtin/init.lua", d / "builtin/loader.lua");
         d.write("builtin/init.lua", "io.write(string.rep('chatter\\n', 20000))\n"
                                     "io.stderr:write(string.rep('noise\\n', 20000))\n"
                                     "dofile('builtin/loader.lua')\n");
     },
     shippedList, CHATTER, "noise\nnoise\n"},
    {"LuaMissing", earlierNodeList, shippedList, "", "lua", {"PATH=/nonexistent"}},
    {"NodeListMissing", idleModScript, noNodeList, "", ""},
    {"NodeListADirectory",
     [](const GameDir& d) {
         idleModScript(d);
         fs::create_directory(d / "tmp/nodelist");
     },
     noNodeList, "", ""},
    {"NodeListUnreadable", [](const GameDir&) {}, noNodeList, "", "", {}, &UNREADABLE_NODE_LIST},
    {"NodeListOf2000Lines",
     [](const GameDir& d) {
         idleModScript(d);
         d.write("tmp/nodelist", shippedNodeList() + extraLines(1990));
     },
     [] { return shippedNodeList() + extraLines(1990); }, "", ""},
    {"NodeListOfBinaryBytes",
     [](const GameDir& d) {
         idleModScript(d);
         d.write("tmp/nodelist", binaryBytes(4096));
     },
     [] { return binaryBytes(4096); }, "", ""},
};

class ServerStartUp : public testing::TestWithParam<StartUpCase> {};

TEST_P(ServerStartUp, StillStartsAndGeneratesWithTheNodeListItCouldRead) {
    const StartUpCase& c = GetParam();
    GameDir dir;
    c.setUp(dir);
    Outcome outcome = run(serverCommand(dir, CLOCK, {}, c.env, c.fault));
    Generation expected = generate(static_cast<int>(CLOCK), c.nodelist());
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, serverLine("Initializing") + serverLine("Initializing Mods") + c.scriptOutput +
                               serverLine("Initializing Nodes") + expected.registrationLog + serverLine("Starting") +
                               serverLine("Generating Map") + expected.generationLog + serverLine("Saving Map"));
    if (c.errorMentions.empty())
        EXPECT_EQ(outcome.err, "");
    else
        EXPECT_NE(outcome.err.find(c.errorMentions), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read("world/map"), expected.map);
    EXPECT_EQ(dir.read("world/seed"), std::to_string(CLOCK));
}

INSTANTIATE_TEST_SUITE_P(Server, ServerStartUp, testing::ValuesIn(START_UP_CASES),
                         [](const testing::TestParamInfo<StartUpCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct KeyPress {
    const char* name;
    int signal;
};

const KeyPress KEY_PRESSES[] = {{"CtrlC", SIGINT}, {"CtrlBackslash", SIGQUIT}};

class ServerInterrupted : public testing::TestWithParam<KeyPress> {};

// The terminal sends the key's signal to the whole foreground job: the server, the shell and the
// interpreter. The server ends by it, before it writes anything.
TEST_P(ServerInterrupted, DuringTheModScriptEndsTheServerBeforeItWritesAnything) {
    GameDir dir;
    ASSERT_EQ(run(serverCommand(dir, CLOCK)).exitCode, 0);
    std::string seed = dir.read("world/seed"), map = dir.read("world/map");
    Outcome outcome = interruptDuringTheModScript(serverCommand(dir, CLOCK + 1), GetParam().signal);
    EXPECT_EQ(outcome.signal, GetParam().signal) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out.find("Generating Map"), std::string::npos) << outcome.out;
    EXPECT_EQ(dir.read("world/seed"), seed);
    EXPECT_EQ(dir.read("world/map"), map);
}

INSTANTIATE_TEST_SUITE_P(Server, ServerInterrupted, testing::ValuesIn(KEY_PRESSES),
                         [](const testing::TestParamInfo<KeyPress>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace qm
