// The search's speed on this machine, from a short search in this process.
#include "tests/worldtool/searchspeed.h"

#include "tests/support/registry.h"

#include <chrono>

int64_t seedsInSeconds(const Criteria& criteria, double seconds) {
    constexpr auto MEASURED = std::chrono::milliseconds(300);
    registerShippedNodes();
    auto start = std::chrono::steady_clock::now();
    SearchPlan plan{0, INT32_MAX, criteria, 1, 0};
    SearchOutcome outcome = search(
        plan, [](const Match&) {}, [&](int64_t) { return std::chrono::steady_clock::now() - start < MEASURED; },
        std::chrono::milliseconds(10));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<int64_t>(static_cast<double>(outcome.last + 1) / took * seconds);
}
