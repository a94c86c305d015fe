// Start-up in a real game directory: the log lines in order under the label, the real mod
// script run and waited for, then the unknown node and the node list it wrote.
#include "tests/support/gamedir.h"
#include "tests/support/loglines.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace qm {

namespace {

// Runs the start-up probe as a child process in a game directory made for each test and judges it
// by what it prints: log lines first, then a line for each registered node. startUp assembles the
// arguments, environment and directory, and nodeNames reduces the output to the node names in the
// order printed. The tests compare those names or search the raw text. A mod script or node list
// that should differ from the directory's own has to be written before startUp is called, because
// the probe has already ended when it returns.
std::vector<std::string> nodeNames(const std::string& output) {
    std::vector<std::string> names;
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        std::istringstream fields(text);
        std::string word, id, name;
        // A lookup answer such as "name a:x: 1" also splits into three words, so the first word
        // has to be checked as well.
        if (fields >> word >> id >> name && word == "node")
            names.push_back(name);
    }
    return names;
}

Outcome startUp(const GameDir& dir, const std::string& label, std::vector<std::string> env = {},
                std::vector<std::string> lookups = {}) {
    std::vector<std::string> args = {STARTUP_PROBE, label};
    // The lookups follow the label on the command line: a bare "a:x" asks by name, "#2" asks by
    // id.
    args.insert(args.end(), lookups.begin(), lookups.end());
    Command probe(args, dir.path());
    probe.env = std::move(env);
    // With both streams in one text, the place of a shell message among the log lines can be
    // compared.
    probe.mergeErrors = true;
    return run(probe);
}

TEST(GameInit, LogsItsStepsUnderTheLabelAndRegistersTheBaseMod) {
    GameDir dir;
    Outcome outcome = startUp(dir, "SERVER");
    ASSERT_EQ(outcome.exitCode, 0);
    std::string expectedLog = startUpLines("SERVER");
    // Only the front is compared here, because the node lines follow the log.
    EXPECT_EQ(outcome.out.substr(0, expectedLog.size()), expectedLog);
    std::vector<std::string> expectedNodes = {"unknown",
                                              "quillonmarsh:air",
                                              "quillonmarsh:grass",
                                              "quillonmarsh:dirt",
                                              "quillonmarsh:stone",
                                              "quillonmarsh:mese",
                                              "quillonmarsh:bedrock",
                                              "quillonmarsh:sand",
                                              "quillonmarsh:water",
                                              "quillonmarsh:wood",
                                              "quillonmarsh:leaves"};
    EXPECT_EQ(nodeNames(outcome.out), expectedNodes);
    // The last three numbers are red, green and blue; a list entry "#FF8000" would print as 255
    // 128 0.
    EXPECT_NE(outcome.out.find("node 0 unknown 0 0 0\n"), std::string::npos);
}

TEST(GameInit, WithoutLuaStillStartsAndTheShellComplaintComesBetween) {
    GameDir dir;
    // PATH names a directory that does not exist, so no lua command is found through it, yet
    // start-up must still exit with 0.
    Outcome outcome = startUp(dir, "CLIENT", {"PATH=/nonexistent"});
    ASSERT_EQ(outcome.exitCode, 0);
    size_t mods = outcome.out.find(clientLine("Initializing Mods"));
    size_t complaint = outcome.out.find("lua");
    size_t nodes = outcome.out.find(clientLine("Initializing Nodes"));
    size_t starting = outcome.out.find(clientLine("Starting"));
    // npos is the largest size_t. A missing complaint or nodes line therefore fails the comparison
    // where it stands on the left, but a missing starting line would pass as a right-hand side and
    // needs its own check.
    ASSERT_NE(mods, std::string::npos) << outcome.out;
    ASSERT_NE(starting, std::string::npos) << outcome.out;
    EXPECT_LT(mods, complaint) << outcome.out;
    EXPECT_LT(complaint, nodes) << outcome.out;
    EXPECT_LT(nodes, starting) << outcome.out;
    EXPECT_EQ(nodeNames(outcome.out), std::vector<std::string>{"unknown"}) << "no node list was written";
}

TEST(GameInit, UnknownNodeStaysIdZeroWhateverTheListNames) {
    GameDir dir;
    dir.write("builtin/init.lua", ""); // a mod script that leaves the node list alone
    // The list's own "unknown" is an ordinary entry: it gets id 1 and its white colour, while id 0
    // keeps the built-in node with 0 0 0.
    dir.write("tmp/nodelist", "unknown #FFFFFF\nz:z #010203\n");
    Outcome outcome = startUp(dir, "SERVER");
    EXPECT_EQ(nodeNames(outcome.out), (std::vector<std::string>{"unknown", "unknown", "z:z"}));
    EXPECT_NE(outcome.out.find("node 0 unknown 0 0 0\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("node 1 unknown 255 255 255\n"), std::string::npos);
}

TEST(GameInit, BrokenModLeavesThePreviousNodeListInUse) {
    GameDir dir;
    // The first run lets the shipped mods write a good list, which the second run has to fall back
    // on.
    ASSERT_EQ(startUp(dir, "SERVER").exitCode, 0);
    std::string previous = dir.read("tmp/nodelist");
    dir.write("mods/zzbroken/init.lua", "quillonmarsh.define_node('zzbroken:bad', 'red')\n");
    Outcome outcome = startUp(dir, "SERVER");
    EXPECT_EQ(dir.read("tmp/nodelist"), previous);
    EXPECT_NE(outcome.out.find("zzbroken"), std::string::npos) << outcome.out;
    // Eleven is the unknown node plus the ten of the base mod, so nothing from the failed run was
    // added.
    EXPECT_EQ(nodeNames(outcome.out).size(), 11u);
    EXPECT_NE(outcome.out.find(serverLine("Starting")), std::string::npos);
}

// The game's own names read the registry that start-up filled: the lookup by name gives the lowest
// id and warns on the console under the label when it falls back, the lookup by id falls back
// silently, and nodelist and nextid list the same nodes.
TEST(GameInit, TheGameLookupsReadTheRegistryItFilled) {
    GameDir dir;
    dir.write("builtin/init.lua", ""); // a mod script that leaves the node list alone
    // The name a:x takes ids 1 and 2, so asking by name gives 1 while "#2" still reaches the
    // second entry.
    dir.write("tmp/nodelist", "a:x #FF8000\na:x #00FF00\nb:y #010203\n");
    Outcome outcome = startUp(dir, "PROBE", {}, {"a:x", "b:y", "a:nope", "#2", "#3", "#4", "#-1"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.out;
    // The whole output is compared, so a stray line fails too: "#4", one past the last id 3, and
    // "#-1" must print no warning.
    EXPECT_EQ(outcome.out, startUpLines("PROBE") +
                               "node 0 unknown 0 0 0\n"
                               "node 1 a:x 255 128 0\n"
                               "node 2 a:x 0 255 0\n"
                               "node 3 b:y 1 2 3\n"
                               "name a:x: 1\n"
                               "name b:y: 3\n" +
                               logLine("PROBE", "Node a:nope not found", 1) +
                               "name a:nope: 0\n"
                               "id 2: a:x\n"
                               "id 3: b:y\n"
                               "id 4: unknown\n"
                               "id -1: unknown\n");
}

} // namespace

}  // namespace qm
