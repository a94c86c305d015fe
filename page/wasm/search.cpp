// The search's decisions for the page, made by find's own code: the seed search's eight lanes in
// WebAssembly SIMD128 (the stages find runs in AVX-512 or AVX2), its matches written as find --json writes
// them, each block's funnel counted, and the criteria read and refused in find's own words. Each
// of the page's search workers runs the searches in its own instance of the module.
//
// The criteria are named as the page's data lists them (data.criteria, the table of criteria in
// its order: index 0 is --lakes), and a search's criteria are given as find's JSON of them, as a
// shard line gives them ({"lakes":"2..4","min_ore":10}, {} for none; the older keys min_ore and
// longest_flat ask for at least N).
#include "page/wasm/exchange.h"

#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

namespace {

// Seeds searched at a time while counting, so that the matches held stay few whatever the block.
constexpr int64_t COUNTED_AT_A_TIME = 1 << 16;

// The search made for the criteria asked last (as their text), kept while they stay the same: a
// worker searches block after block of one search.
std::string asked;
std::unique_ptr<SeedSearch> searcher;

SeedSearch& searchFor(const Criteria& criteria, const std::string& text) {
    if (!searcher || text != asked) {
        asked = text;
        searcher = std::make_unique<SeedSearch>(criteria, Lanes::VECTOR);
    }
    return *searcher;
}

const char* const NOT_CRITERIA = "the search's criteria are not find's: ";

// The members of a search's answer: "matches", the lines of find --json (without their line
// feeds) of the matches kept; "count", the number of all the matches; "funnel", the seeds
// searched, then how many of them met each criterion asked in the order the search decides them.
void writeFound(JsonWriter& json, const Criteria& criteria, const std::vector<Match>& kept, int64_t count,
                const Funnel& funnel) {
    json.key("matches").beginArray();
    for (const Match& match : kept) {
        std::string line = matchLine(match, criteria, true);
        line.pop_back(); // its line feed
        json.string(line);
    }
    json.endArray().key("count").number(count).key("funnel").beginArray().number(funnel.searched);
    for (int k = 0; k < criteria.count(); k++)
        json.number(funnel.passed[k]);
    json.endArray();
}

} // namespace

// Searches the seeds from `first` to `last` (first <= last) for the criteria that the input bytes
// give as find's JSON of them. Answers {"matches": the lines of find --json (without their line
// feeds) of the first `keep` matches, in seed order, "count": the number of all the matches,
// "funnel": [the seeds searched, then how many met each criterion asked, in the order the search
// decides them (describeCriteria's "order"); the last is the count]}; refuses any other criteria
// text. With no criteria every seed matches, so the seeds past the first `keep` are counted
// without being searched.
PAGE_EXPORT int searchSeeds(int32_t first, int32_t last, int keep) {
    std::optional<Criteria> criteria = readCriteria(pageInput(), true);
    if (!criteria)
        return refuse(NOT_CRITERIA + pageInput());
    SeedSearch& search = searchFor(*criteria, pageInput());
    const int64_t seeds = int64_t{last} - first + 1;
    const int64_t searched = criteria->any() ? seeds : std::min<int64_t>(seeds, std::max(keep, 0));
    std::vector<Match> kept, found;
    Funnel funnel;
    int64_t count = 0;
    for (int64_t start = first; start < int64_t{first} + searched; start += COUNTED_AT_A_TIME) {
        int64_t end = std::min(int64_t{first} + searched, start + COUNTED_AT_A_TIME) - 1;
        found.clear();
        search.search(static_cast<int32_t>(start), static_cast<int32_t>(end), found, &funnel);
        for (const Match& match : found)
            if (count++ < keep)
                kept.push_back(match);
    }
    count += seeds - searched;
    funnel.searched += seeds - searched;
    return answer([&](JsonWriter& json) { writeFound(json, *criteria, kept, count, funnel); });
}

// Decides a list of seeds, as a gallery searched again holds them: the input is find's JSON of the
// criteria, a line feed, then the seeds in decimal, one a line, rising. Answers as searchSeeds
// does for those seeds (the first `keep` matches' lines, the count of all, the funnel), or
// refuses input of another form.
PAGE_EXPORT int searchList(int keep) {
    const std::string& input = pageInput();
    size_t end = input.find('\n');
    std::optional<Criteria> criteria =
        end == std::string::npos ? std::nullopt : readCriteria(std::string_view(input).substr(0, end), true);
    if (!criteria)
        return refuse(NOT_CRITERIA + input.substr(0, end));
    std::vector<int32_t> seeds;
    for (size_t at = end + 1; at < input.size();) {
        size_t next = std::min(input.find('\n', at), input.size());
        std::string line = input.substr(at, next - at);
        char* stop = nullptr;
        long long seed = std::strtoll(line.c_str(), &stop, 10);
        if (line.empty() || *stop != '\0' || seed < INT32_MIN || seed > INT32_MAX ||
            (!seeds.empty() && seed <= seeds.back()))
            return refuse("not a seed after the one before it, one a line: " + line);
        seeds.push_back(static_cast<int32_t>(seed));
        at = next + 1;
    }
    SeedSearch& search = searchFor(*criteria, input.substr(0, end));
    std::vector<Match> found;
    Funnel funnel;
    search.searchList(seeds.data(), seeds.size(), found, &funnel);
    const int64_t count = static_cast<int64_t>(found.size());
    found.resize(std::min(found.size(), static_cast<size_t>(std::max(keep, 0))));
    return answer([&](JsonWriter& json) { writeFound(json, *criteria, found, count, funnel); });
}

// The values that the input's text asks of criterion `criterion` (its index in data.criteria),
// read as find reads its option (with `atLeast`, the row's at_least_option: a plain N for at least
// N). Answers {"values": [first, last]}, or {"problem": the very words find refuses that text with
// ("--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not \"7\", which no world
// reaches")}; refuses a criterion or an older option that there is not.
PAGE_EXPORT int checkCriterion(int criterion, int atLeast) {
    if (criterion < 0 || criterion >= CRITERION_COUNT)
        return refuse("no criterion number " + std::to_string(criterion));
    const CriterionRow& row = CRITERION_TABLE[criterion];
    if (atLeast && !row.atLeastOption)
        return refuse(std::string(row.option) + " has no older option that asks for at least N");
    ValuesProblem problem;
    std::optional<Span> values = readValues(row, pageInput(), atLeast != 0, problem);
    return answer([&](JsonWriter& json) {
        if (values)
            json.key("values").beginArray().number(values->first).number(values->last).endArray();
        else
            json.key("problem").string(valuesMessage(row, pageInput(), atLeast != 0, problem));
    });
}

// The criteria that the input gives as find's JSON of them. Answers {"options": find's options for
// them ("--lakes 2..4 --min-ore 10"), "json": find's JSON of them, "asked": [[index, first,
// last], ...] in the table's order, "order": [index, ...] of those asked in the order the search
// decides them, the order of a funnel's counts}; refuses any other text.
PAGE_EXPORT int describeCriteria() {
    std::optional<Criteria> criteria = readCriteria(pageInput(), true);
    if (!criteria)
        return refuse(NOT_CRITERIA + pageInput());
    return answer([&](JsonWriter& json) {
        json.key("options").string(criteriaOptions(*criteria)).key("json").string(criteriaJson(*criteria));
        json.key("asked").beginArray();
        for (int i = 0; i < CRITERION_COUNT; i++)
            if (const std::optional<Span>& values = criteria->asked[i])
                json.beginArray().number(i).number(values->first).number(values->last).endArray();
        json.endArray().key("order").beginArray();
        Criterion order[CRITERION_COUNT];
        criteria->decisionOrder(order);
        for (int k = 0; k < criteria->count(); k++)
            json.number(static_cast<int>(order[k]));
        json.endArray();
    });
}

}  // namespace qm
