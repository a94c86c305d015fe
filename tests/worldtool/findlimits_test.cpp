// find in too little address space, under prlimit: threads that cannot start are one ERROR
// line, and a search of twenty million matches, killed and resumed, keeps to a gigabyte. A suite
// of its own, under the CTest label "addresslimit": the sanitizers reserve more address space
// than these limits leave, so their pass leaves it out.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

namespace qm {

namespace {

constexpr const char* CHECKPOINT = "search.checkpoint";
constexpr int WAIT_SECONDS = 120;
const char* const PRLIMIT = "/usr/bin/prlimit";

// The position a checkpoint file gives: every seed before it searched.
int64_t nextOf(const std::string& checkpoint) {
    std::smatch next;
    if (!std::regex_search(checkpoint, next, std::regex("\nnext (-?[0-9]+)\n")))
        return INT64_MIN;
    return std::stoll(next[1]);
}

int64_t fileSize(const GameDir& dir, const std::string& file) {
    std::error_code error;
    auto size = std::filesystem::file_size(dir / file, error);
    return error ? -1 : static_cast<int64_t>(size);
}

struct Shortage {
    const char* tag;
    const char* limit;
    std::vector<std::string> args;
    const char* says;
};

const Shortage SHORTAGES[] = {
    // Each thread's stack takes address space: a thousand of them do not fit in 400 MB.
    {"Threads", "--as=400000000", {"--lakes", "2", "-j", "1000"}, "; fewer threads (-j) or more memory may let it run"},
    {"ThreadsWithACheckpoint", "--as=400000000",
     {"--lakes", "2", "-j", "1000", "-o", "found.txt", "--checkpoint", "search.checkpoint"},
     "; fewer threads (-j) or more memory may let it run"},
};

class ShortOfMemory : public testing::TestWithParam<Shortage> {};

TEST_P(ShortOfMemory, IsOneErrorLineWorthARetry) {
    const Shortage& c = GetParam();
    GameDir dir;
    Outcome outcome = run(Command(std::vector<std::string>{PRLIMIT, c.limit, WORLDTOOL, "find"} + c.args, dir.path()),
                          WAIT_SECONDS);
    EXPECT_EQ(outcome.signal, 0) << "not ended by an uncaught exception";
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_FALSE(dir.exists("found.txt"));
}

INSTANTIATE_TEST_SUITE_P(Limits, ShortOfMemory, testing::ValuesIn(SHORTAGES),
                         [](const testing::TestParamInfo<Shortage>& info) { return info.param.tag; });

// Every seed a match: the matches outgrow the memory a search may take, and go on growing in the
// matches file alone. The run killed mid-way resumes to the very file a run never stopped writes.
TEST(AddressLimit, TwentyMillionMatchesKilledAndResumedFitInAGigabyteOfAddressSpace) {
    GameDir dir;
    const std::vector<std::string> search = {"find", "--from", "0", "--to", "19999999"};
    const std::vector<std::string> limited = {PRLIMIT, "--as=1000000000", WORLDTOOL};
    const std::vector<std::string> kept = {"-o", "found.txt", "--checkpoint", CHECKPOINT};
    Process killed(Command(limited + search + std::vector<std::string>{"-j", "1"} + kept, dir.path()));
    ASSERT_TRUE(waitUntil([&] { return dir.exists(CHECKPOINT) && nextOf(dir.read(CHECKPOINT)) > 0; }, WAIT_SECONDS))
        << "a checkpoint with progress, written while the search runs";
    killed.kill(SIGKILL);
    killed.wait();
    ASSERT_FALSE(dir.exists("found.txt"));
    Outcome resumed = run(Command(limited + search + std::vector<std::string>{"-j", "2"} + kept, dir.path()), 600);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("Resuming from checkpoint"), std::string::npos) << resumed.err;
    Outcome never = run(Command(std::vector<std::string>{WORLDTOOL} + search + std::vector<std::string>{"-o", "never.txt"},
                                dir.path()),
                        600);
    ASSERT_EQ(never.exitCode, 0) << never.err;
    ASSERT_EQ(fileSize(dir, "found.txt"), fileSize(dir, "never.txt"));
    std::ifstream found(dir / "found.txt", std::ios::binary), whole(dir / "never.txt", std::ios::binary);
    std::vector<char> a(1 << 20), b(1 << 20);
    int64_t lines = 0;
    for (int64_t at = 0; found && whole; at += found.gcount()) {
        found.read(a.data(), static_cast<std::streamsize>(a.size()));
        whole.read(b.data(), static_cast<std::streamsize>(b.size()));
        ASSERT_EQ(found.gcount(), whole.gcount());
        ASSERT_TRUE(std::equal(a.begin(), a.begin() + found.gcount(), b.begin())) << "the files part within the MB at " << at;
        lines += std::count(a.begin(), a.begin() + found.gcount(), '\n');
    }
    EXPECT_EQ(lines, 20000000);
}

} // namespace

}  // namespace qm
