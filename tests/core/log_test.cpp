// The console log writes each line byte for byte: level word, bracketed label, message, reset.
#include "core/game.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qm {

namespace {

// Captures what the log prints to standard output and compares it with the exact bytes expected.
// The label is not an argument of log but the shared variable process, which keeps its value
// between calls, so it is set before each captured line.
std::string logged(const std::string& label, const std::string& message, int level) {
    process = label;
    testing::internal::CaptureStdout();
    log(message, level);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct LogCase {
    const char* what;
    std::string label;
    std::string message;
    int level;
    std::string bytes;
};

// The escapes are terminal codes: 31 is red, 33 yellow, 1 bold, and 0 resets them all. Plain lines
// carry the reset too, and a message ending in a newline pushes it onto a line of its own.
const LogCase LOG_CASES[] = {
    {"plain level 0", "SERVER", "Initializing", 0, "[SERVER]: Initializing\x1b[0m\n"},
    {"warning", "SERVER", "Node quillonmarsh:wood not found", 1,
     "\x1b[31mWARNING[SERVER]: Node quillonmarsh:wood not found\x1b[0m\n"},
    {"error", "CLIENT", "broken", 2, "\x1b[31m\x1b[1mERROR[CLIENT]: broken\x1b[0m\n"},
    {"info", "CLIENT", "Nodemap for x:", -1, "\x1b[33mINFO[CLIENT]: Nodemap for x:\x1b[0m\n"},
    {"unlisted level 3 is plain", "SERVER", "m", 3, "[SERVER]: m\x1b[0m\n"},
    {"unlisted level -2 is plain", "SERVER", "m", -2, "[SERVER]: m\x1b[0m\n"},
    {"empty label before start-up", "", "early", 0, "[]: early\x1b[0m\n"},
    {"empty message", "SERVER", "", 1, "\x1b[31mWARNING[SERVER]: \x1b[0m\n"},
    {"newlines kept, reset after all", "SERVER", "a\nb\n", 0, "[SERVER]: a\nb\n\x1b[0m\n"},
};

TEST(Log, WritesEachLevelAndLabelByteForByte) {
    for (const LogCase& c : LOG_CASES)
        EXPECT_EQ(logged(c.label, c.message, c.level), c.bytes) << c.what;
}

// The label is set again because the table above leaves its last one behind.
TEST(Log, OneArgumentFormIsLevelZero) {
    process = "SERVER";
    testing::internal::CaptureStdout();
    log("Saving Map");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[SERVER]: Saving Map\x1b[0m\n");
}

} // namespace

}  // namespace qm
