// The search's decisions for the page, made by find's own code: the seed search's eight lanes in
// WebAssembly SIMD128 (the stages find runs in AVX2), its matches written as find --json writes
// them, and the criteria read and refused in find's own words. Each of the page's search workers
// runs the searches in its own instance of the module.
//
// The criteria are named as the page's data lists them (data.criteria, the table of criteria, in
// its order: index 0 is "--lakes"), and a search's criteria are given as find's JSON of them, as a
// shard line gives them ({"lakes":"2..4","min_ore":10}). Answers that are JSON are one object.
#include "page/wasm/exchange.h"

#include "core/json.h"
#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Seeds searched at a time while counting, so that the matches held stay few whatever the block.
constexpr int64_t COUNTED_AT_A_TIME = 1 << 16;

// The search made for the criteria asked last, kept while they stay the same: a worker searches
// block after block of one search.
Criteria asked;
std::unique_ptr<SeedSearch> searcher;

SeedSearch& searchFor(const Criteria& criteria) {
    if (!searcher || criteria != asked) {
        asked = criteria;
        searcher = std::make_unique<SeedSearch>(criteria, Lanes::VECTOR);
    }
    return *searcher;
}

// A figure asked as the page's first form asked it: exactly `value`, or at least it, or nothing
// for -1.
void ask(Criteria& criteria, Criterion criterion, int value, bool atLeast) {
    if (value >= 0)
        criteria[criterion] = Span{value, atLeast ? rowOf(criterion).reach.last : value};
}

int refuse(const std::string& problem) {
    std::string text;
    JsonWriter(text).beginObject().key("problem").string(problem).endObject();
    return answer(std::move(text));
}

void writeSpan(JsonWriter& json, Span span) {
    json.beginArray().number(span.first).number(span.last).endArray();
}

// The matches found (the lines of the first `keep`, without their line feeds), their count and
// the funnel, as one object.
int answerFound(const Criteria& criteria, const std::vector<Match>& kept, int64_t count, const Funnel& funnel) {
    std::string text;
    JsonWriter json(text);
    json.beginObject().key("lines").beginArray();
    for (const Match& match : kept) {
        std::string line = matchLine(match, criteria, true);
        line.pop_back();
        json.string(line);
    }
    json.endArray().key("count").number(count).key("funnel").beginArray().number(funnel.searched);
    for (int k = 0; k < criteria.count(); k++)
        json.number(funnel.passed[k]);
    json.endArray().endObject();
    return answer(std::move(text));
}

} // namespace

// Searches the seeds from `first` to `last` (first <= last) for the criteria of the page's first
// form (-1 leaves one free; ore and the flat stretch at least the value): answers the lines of
// find --json of the first `keep` matches, in seed order, and returns the number of all the
// matches (a double, which holds any count of int32 seeds exactly). With no criteria every seed
// matches, so the seeds past the first `keep` are counted without being searched.
PAGE_EXPORT double searchSeeds(int32_t first, int32_t last, int lakes, int trees, int minOre, int longestFlat,
                               int keep) {
    Criteria criteria;
    ask(criteria, Criterion::LAKES, lakes, false);
    ask(criteria, Criterion::TREES, trees, false);
    ask(criteria, Criterion::ORE, minOre, true);
    ask(criteria, Criterion::FLAT, longestFlat, true);
    SeedSearch& search = searchFor(criteria);
    const int64_t seeds = int64_t{last} - first + 1;
    const bool counted = !criteria.any();
    const int64_t searched = counted ? std::min<int64_t>(seeds, std::max(keep, 0)) : seeds;
    std::string lines;
    int64_t matches = 0;
    std::vector<Match> found;
    for (int64_t start = first; start < int64_t{first} + searched; start += COUNTED_AT_A_TIME) {
        int64_t end = std::min(int64_t{first} + searched, start + COUNTED_AT_A_TIME) - 1;
        found.clear();
        search.search(static_cast<int32_t>(start), static_cast<int32_t>(end), found);
        for (const Match& match : found)
            if (matches++ < keep)
                lines += matchLine(match, criteria, true);
    }
    answer(std::move(lines));
    return static_cast<double>(counted ? seeds : matches);
}

// The values that the input's text asks of criterion `criterion` (its index in data.criteria),
// read as find reads its option (with `atLeast`, the row's at_least_option: a plain N for at least
// N). Answers {"values":[first,last]}, or {"problem":MESSAGE} with the very words find refuses
// that text with ("--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not \"7\",
// which no world reaches"), or with why the call itself is wrong.
PAGE_EXPORT int checkCriterion(int criterion, int atLeast) {
    if (criterion < 0 || criterion >= CRITERION_COUNT)
        return refuse("no criterion number " + std::to_string(criterion));
    const CriterionRow& row = CRITERION_TABLE[criterion];
    if (atLeast && !row.atLeastOption)
        return refuse(std::string(row.option) + " has no older option that asks for at least N");
    ValuesProblem problem;
    std::optional<Span> values = readValues(row, pageInput(), atLeast != 0, problem);
    if (!values)
        return refuse(valuesMessage(row, pageInput(), atLeast != 0, problem));
    std::string text;
    JsonWriter json(text);
    json.beginObject().key("values");
    writeSpan(json, *values);
    json.endObject();
    return answer(std::move(text));
}

// The criteria that the input gives as find's JSON of them (the older keys min_ore and
// longest_flat too, as shard lines written before ranges give them). Answers {"options": find's
// options for them ("--lakes 2..4 --min-ore 10"), "json": find's JSON of them, "asked": [[index,
// first, last], ...] in the table's order, "order": [index, ...] of those asked in the order the
// search decides them, the order of a funnel's counts}, or {"problem":...} for any other text.
PAGE_EXPORT int describeCriteria() {
    std::optional<Criteria> criteria = readCriteria(pageInput(), true);
    if (!criteria)
        return refuse("not the criteria of a search as find writes them: " + pageInput());
    std::string text;
    JsonWriter json(text);
    json.beginObject().key("options").string(criteriaOptions(*criteria)).key("json").string(criteriaJson(*criteria));
    json.key("asked").beginArray();
    for (int i = 0; i < CRITERION_COUNT; i++)
        if (const std::optional<Span>& values = criteria->asked[i])
            json.beginArray().number(i).number(values->first).number(values->last).endArray();
    json.endArray().key("order").beginArray();
    Criterion order[CRITERION_COUNT];
    criteria->decisionOrder(order);
    for (int k = 0; k < criteria->count(); k++)
        json.number(static_cast<int>(order[k]));
    json.endArray().endObject();
    return answer(std::move(text));
}

// Searches the seeds from `first` to `last` (first <= last) for the criteria that the input gives
// as find's JSON of them. Answers {"lines": the lines of find --json of the first `keep` matches
// (without their line feeds), in seed order, "count": the number of all the matches, "funnel":
// [seeds searched, then how many met each criterion asked, in the order the search decides them
// (describeCriteria's "order"); the last is the count]}, or {"problem":...} for criteria that are
// not find's.
PAGE_EXPORT int searchBlock(int32_t first, int32_t last, int keep) {
    std::optional<Criteria> criteria = readCriteria(pageInput(), true);
    if (!criteria)
        return refuse("not the criteria of a search as find writes them: " + pageInput());
    SeedSearch& search = searchFor(*criteria);
    std::vector<Match> kept, found;
    Funnel funnel;
    int64_t count = 0;
    // With no criteria every seed matches: past the first `keep` they are counted, not searched.
    const int64_t seeds = int64_t{last} - first + 1;
    const int64_t searched = criteria->any() ? seeds : std::min<int64_t>(seeds, std::max(keep, 0));
    last = static_cast<int32_t>(first + searched - 1);
    for (int64_t start = first; start <= last; start += COUNTED_AT_A_TIME) {
        int64_t end = std::min<int64_t>(last, start + COUNTED_AT_A_TIME - 1);
        found.clear();
        search.search(static_cast<int32_t>(start), static_cast<int32_t>(end), found, &funnel);
        for (const Match& match : found)
            if (count++ < keep)
                kept.push_back(match);
    }
    count += seeds - searched;
    funnel.searched += seeds - searched;
    return answerFound(*criteria, kept, count, funnel);
}

// Decides a list of seeds, as a gallery searched again holds them: the input is find's JSON of the
// criteria, a line feed, then the seeds in decimal, one a line, rising. Answers as searchBlock
// does for those seeds, or {"problem":...} for input of another form.
PAGE_EXPORT int searchList(int keep) {
    const std::string& input = pageInput();
    size_t end = input.find('\n');
    std::optional<Criteria> criteria =
        end == std::string::npos ? std::nullopt : readCriteria(std::string_view(input).substr(0, end), true);
    if (!criteria)
        return refuse("not the criteria of a search as find writes them, then its seeds one a line");
    std::vector<int32_t> seeds;
    for (size_t at = end + 1; at < input.size();) {
        size_t next = std::min(input.find('\n', at), input.size());
        std::string line = input.substr(at, next - at);
        char* stop = nullptr;
        long long seed = std::strtoll(line.c_str(), &stop, 10);
        if (line.empty() || *stop != '\0' || seed < INT32_MIN || seed > INT32_MAX ||
            (!seeds.empty() && seed <= seeds.back()))
            return refuse("not a seed after the seed before it, one a line: " + line);
        seeds.push_back(static_cast<int32_t>(seed));
        at = next + 1;
    }
    SeedSearch& search = searchFor(*criteria);
    std::vector<Match> found;
    Funnel funnel;
    search.searchList(seeds.data(), seeds.size(), found, &funnel);
    const int64_t count = static_cast<int64_t>(found.size());
    if (found.size() > static_cast<size_t>(std::max(keep, 0)))
        found.resize(static_cast<size_t>(std::max(keep, 0)));
    return answerFound(*criteria, found, count, funnel);
}
