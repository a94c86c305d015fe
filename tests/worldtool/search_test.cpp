// The search's threads: however fast the first of them run out of seeds, every one started is
// waited for and the search ends. Each search runs in a child process with a deadline, so that
// one that never ends fails the test instead of stopping the suite.
#include "worldtool/search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

constexpr int64_t BLOCK_SEEDS = 1024; // the search's block

// Runs `plan` in a child process: 0 when the search covered its range, 1 when it ended short,
// -1 when it did not end within the deadline.
int searchInChild(const SearchPlan& plan, std::chrono::seconds deadline) {
    pid_t child = fork();
    if (child == 0) {
        SearchOutcome outcome = search(plan, [](const Match&) {}, [](int64_t) { return true; },
                                       std::chrono::milliseconds(50));
        _exit(outcome.end == SearchOutcome::COMPLETE && outcome.last == plan.to ? 0 : 1);
    }
    auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

TEST(Search, EndsWhenItsFirstThreadsFinishBeforeTheLastHaveStarted) {
    // One block per thread, each searched in well under the time it takes to start them all.
    Criteria fourLakes;
    fourLakes[Criterion::LAKES] = Span{4, 4};
    for (int threads : {64, 512}) {
        SearchPlan plan{0, threads * BLOCK_SEEDS - 1, fourLakes, threads, 0};
        EXPECT_EQ(searchInChild(plan, std::chrono::seconds(30)), 0) << threads << " threads";
    }
}

} // namespace

}  // namespace qm
