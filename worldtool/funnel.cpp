// Funnels written in words and as numbers, and read back from numbers.
#include "worldtool/funnel.h"

#include "core/words.h"

namespace qm {

// Lists the criteria in decision order, carrying each count down to the next line: the seeds one
// criterion lets through are the seeds that reach the next. With 10000 searched and passed
// starting 2187, 431, the first line says 10000 reached and 2187 let through, the second 2187
// reached and 431 let through.
std::vector<std::string> funnelLines(const Criteria& criteria, const Funnel& funnel) {
    Criterion order[CRITERION_COUNT];
    criteria.decisionOrder(order);
    const int asked = criteria.count();
    std::string seeds = counted(funnel.searched, "seed", "seeds");
    // Without criteria there is no step to list, so the answer is this single line rather than a
    // heading with nothing below it.
    if (asked == 0)
        return {"Funnel of the " + seeds + " searched: no criteria, every seed a match"};
    std::vector<std::string> lines = {"Funnel of the " + seeds +
                                      " searched, in the order the search decides the criteria:"};
    int64_t reached = funnel.searched;
    for (int k = 0; k < asked; k++) {
        // A set holding just this one criterion, so that criteriaOptions writes its option and no
        // others.
        Criteria alone;
        alone[order[k]] = criteria[order[k]];
        // passed is indexed by place in the decision order, not by criterion: k goes straight into
        // passed but through order[k] into criteria.
        lines.push_back("  " + criteriaOptions(alone) + ": " + counted(reached, "seed", "seeds") + " reached it, " +
                        std::to_string(funnel.passed[k]) + " let through");
        reached = funnel.passed[k];
    }
    return lines;
}

// Gives one number more than there are criteria, the form funnelOf checks for; without criteria it
// is the searched count alone.
std::vector<int64_t> funnelNumbers(const Criteria& criteria, const Funnel& funnel) {
    std::vector<int64_t> numbers = {funnel.searched};
    for (int k = 0; k < criteria.count(); k++)
        numbers.push_back(funnel.passed[k]);
    return numbers;
}

std::optional<Funnel> funnelOf(const Criteria& criteria, const std::vector<int64_t>& numbers, int64_t searched,
                               int64_t matches) {
    const int asked = criteria.count();
    // The size is compared first: it is at least one once it matches, so front() and back() have
    // an element to read and the loop below stays in range. Without criteria the single number
    // must equal both searched and matches.
    if (numbers.size() != static_cast<size_t>(asked) + 1 || numbers.front() != searched || numbers.back() != matches)
        return std::nullopt;
    Funnel funnel;
    funnel.searched = searched;
    for (int k = 0; k < asked; k++) {
        // For k = 0 the number before is the searched count. So 10000, 2187, 431 passes, while
        // 10000, 431, 2187 is refused at k = 1, since a criterion cannot let through more seeds
        // than reached it.
        if (numbers[k + 1] < 0 || numbers[k + 1] > numbers[k])
            return std::nullopt;
        funnel.passed[k] = numbers[k + 1];
    }
    return funnel;
}

}  // namespace qm
