// The search's speed on this machine, from short searches in this process.
#include "tests/worldtool/searchspeed.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace qm {

namespace {

// The processor time this process has used, in seconds.
double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int64_t seedsInSeconds(const Criteria& criteria, double seconds) {
    // The fastest of a few short searches, each timed in the processor time it took: on a loaded
    // machine a search then lasts longer than `seconds`, never shorter, for the search sized here
    // is slowed by the load as much as whatever waits for it.
    constexpr int WINDOWS = 5;
    constexpr auto MEASURED = std::chrono::milliseconds(100);
    double fastest = 0;
    int64_t from = 0;
    for (int window = 0; window < WINDOWS; window++) {
        auto start = std::chrono::steady_clock::now();
        double startedAt = processorSeconds();
        SearchPlan plan{from, INT32_MAX, criteria, 1, 0};
        SearchOutcome outcome = search(
            plan, [](const Match&) {}, [&](int64_t) { return std::chrono::steady_clock::now() - start < MEASURED; },
            std::chrono::milliseconds(10));
        double took = std::max(processorSeconds() - startedAt, 1e-3);
        fastest = std::max(fastest, static_cast<double>(outcome.last - from + 1) / took);
        from = outcome.last + 1;
    }
    return static_cast<int64_t>(fastest * seconds);
}

}  // namespace qm
