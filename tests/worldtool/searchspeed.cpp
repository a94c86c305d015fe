// The search's speed on this machine, from short searches in this process.
#include "tests/worldtool/searchspeed.h"

#include <algorithm>
#include <chrono>

namespace qm {

int64_t seedsInSeconds(const Criteria& criteria, double seconds) {
    // The fastest of a few short searches: a load that comes and goes only slows a search down,
    // and the searches sized here must last at least `seconds`.
    constexpr int WINDOWS = 5;
    constexpr auto MEASURED = std::chrono::milliseconds(100);
    double fastest = 0;
    int64_t from = 0;
    for (int window = 0; window < WINDOWS; window++) {
        auto start = std::chrono::steady_clock::now();
        SearchPlan plan{from, INT32_MAX, criteria, 1, 0};
        SearchOutcome outcome = search(
            plan, [](const Match&) {}, [&](int64_t) { return std::chrono::steady_clock::now() - start < MEASURED; },
            std::chrono::milliseconds(10));
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fastest = std::max(fastest, static_cast<double>(outcome.last - from + 1) / took);
        from = outcome.last + 1;
    }
    return static_cast<int64_t>(fastest * seconds);
}

}  // namespace qm
