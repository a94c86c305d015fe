// Match lines read back and checked against their search and their seeds.
#include "worldtool/matchline.h"

#include "seedsearch/drawnworld.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace qm {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The match as the text line shows it, without its line feed.
std::string shown(const ListedMatch& match) {
    // The text form is used here even when the line that was read was JSON.
    std::string line = matchLine(match, false);
    line.pop_back();
    return line;
}

// The whole text has to be one number: "", "7x", "+7" and values too large for an int give
// nothing. "007" does pass as 7, and is left to the comparison in readMatchLine.
std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A figure's value as either form writes it: "7", a lake's "12..20" in text or "[12,20]" in JSON.
std::optional<Span> figureValue(std::string_view text, bool json) {
    bool pair = json ? text.size() > 2 && text.front() == '[' && text.back() == ']' : text.find("..") != text.npos;
    if (!pair) {
        std::optional<int> value = number(text);
        return value ? std::optional<Span>(Span{*value, *value}) : std::nullopt;
    }
    if (json)
        text = text.substr(1, text.size() - 2);
    // For "12..20" `at` is 2, so the halves are "12" and "20". Brackets without a comma, as in
    // "[12]", give npos; adding 1 wraps to 0, both halves become the whole text, and the result is
    // 12 to 12. The comparison in readMatchLine decides whether such a form stands.
    size_t at = text.find(json ? "," : "..");
    std::optional<int> first = number(text.substr(0, at)), last = number(text.substr(at + (json ? 1 : 2)));
    return first && last ? std::optional<Span>(Span{*first, *last}) : std::nullopt;
}

const CriterionRow* rowListedAs(std::string_view name, bool json) {
    for (const CriterionRow& row : CRITERION_TABLE)
        if (name == (json ? row.figureKey : row.label))
            return &row;
    return nullptr;
}

// The next NAME VALUE of a text line's figures (after "seed S: ", between ", ") or "NAME":VALUE
// of a JSON line's (after {"seed":S, between commas, a lake's [A,B] whole), taken off `rest`.
bool nextFigure(std::string_view& rest, bool json, std::string_view& name, std::string_view& value) {
    if (!json) {
        size_t end = rest.find(", ");
        std::string_view item = rest.substr(0, end);
        // Splitting at the last space lets a name contain spaces itself: "a b 7" gives the name "a
        // b" and the value "7".
        size_t split = item.rfind(' ');
        if (split == std::string_view::npos)
            return false;
        name = item.substr(0, split);
        value = item.substr(split + 1);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        return true;
    }
    size_t colon = rest.find(':');
    // The test for at least 2 keeps `colon - 2` below from wrapping round, and makes the opening
    // and closing quotes two different characters.
    if (colon == std::string_view::npos || colon < 2 || rest.front() != '"' || rest[colon - 1] != '"')
        return false;
    name = rest.substr(1, colon - 2);
    rest = rest.substr(colon + 1);
    // A comma inside brackets does not end the value. From "x":[1,2],"y":3 the value is [1,2], the
    // bracket being included by the step past it, and `rest` is left as "y":3 once the comma is
    // dropped.
    size_t end = !rest.empty() && rest.front() == '[' ? rest.find(']') : rest.find(',');
    if (end != std::string_view::npos && rest[end] == ']')
        end++;
    value = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (!rest.empty() && rest.front() == ',')
        rest = rest.substr(1);
    return true;
}

// The figures of a line read loosely, each a name of the table with a value.
bool readFigures(std::string_view rest, bool json, ListedMatch& match) {
    // A repeated name overwrites the earlier figure, and the order of names is not looked at;
    // readMatchLine catches both when it writes the line again.
    while (!rest.empty()) {
        std::string_view name, value;
        if (!nextFigure(rest, json, name, value))
            return false;
        const CriterionRow* row = rowListedAs(name, json);
        std::optional<Span> figure = row ? figureValue(value, json) : std::nullopt;
        if (!figure)
            return false;
        match.figures[static_cast<int>(row->criterion)] = figure;
    }
    return true;
}

} // namespace

std::optional<ListedMatch> readMatchLine(std::string_view line, bool json) {
    const std::string_view start = json ? "{\"seed\":" : "seed ";
    // The prefix is tested first, so back() is not called on an empty line. A line that passes
    // both tests is longer than the prefix, which keeps the length worked out for `body` from
    // going below zero.
    if (line.substr(0, start.size()) != start || (json && line.back() != '}'))
        return std::nullopt;
    std::string_view body = json ? line.substr(start.size(), line.size() - start.size() - 1) : line.substr(start.size());
    size_t end = body.find(json ? "," : ": ");
    std::optional<int> seed = end == std::string_view::npos ? std::nullopt : number(body.substr(0, end));
    ListedMatch match{seed.value_or(0), {}};
    // A missing separator leaves `seed` empty, and the test stops there before `end` is used as a
    // position.
    if (!seed || !readFigures(body.substr(end + (json ? 1 : 2)), json, match))
        return std::nullopt;
    // No world has a figure outside its reach, or a lake ending before it starts: find never
    // writes one.
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& figure = match.figures[static_cast<int>(row.criterion)];
        // A figure that is present must be in order and within reach; one that is absent is
        // refused only where the row is always listed.
        if (figure ? figure->first > figure->last || !figure->within(row.reach) : row.alwaysListed)
            return std::nullopt;
    }
    // The parsing above is loose, and this makes it exact: the match is written again and has to
    // give the same bytes. "seed 007: ..." reads as seed 7 but is written "seed 7: ...", so it is
    // refused, as are swapped figures or a trailing comma.
    std::string again = matchLine(match, json);
    if (std::string_view(again).substr(0, again.size() - 1) != line)
        return std::nullopt;
    return match;
}

Criteria criteriaListedBy(const ListedMatch& match) {
    Criteria criteria;
    // Rows that are always listed say nothing about what was asked for, so they are left out of
    // the criteria.
    for (const CriterionRow& row : CRITERION_TABLE)
        if (!row.alwaysListed)
            criteria[row.criterion] = match.figures[static_cast<int>(row.criterion)];
    return criteria;
}

std::string matchProblem(const ListedMatch& match, const Criteria& criteria, bool ownFigures) {
    std::string seed = "seed " + std::to_string(match.seed);
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& figure = match.figures[static_cast<int>(row.criterion)];
        const std::optional<Span>& asked = criteria[row.criterion];
        // Both directions count: a figure the search would not list is as wrong as a missing one.
        // Passing this also means that an asked figure is present, which the dereference in the
        // next test relies on.
        if (figure.has_value() != (row.alwaysListed || asked.has_value()))
            return seed + " lists other figures than a search for " +
                   (criteria.any() ? criteriaOptions(criteria) : std::string("no criteria")) + " lists";
        if (asked && !figure->within(*asked))
            return seed + " does not meet the search's criteria (" + criteriaOptions(criteria) + ")";
    }
    if (!ownFigures)
        return "";
    // The seed's world is worked out last, once the cheaper tests have passed, and listed under
    // the same criteria so that the two matches can be compared whole.
    ListedMatch own = listedMatch({match.seed, worldOfSeed(match.seed).figures}, criteria);
    if (own != match)
        return seed + " is given figures that are not its world's (" + shown(own) + ")";
    return "";
}

// `previous` starts one below the range so that its first seed counts as rising: for seeds from
// 100 it is 99. `listed` is kept as a pointer, so the vector has to outlive this object.
MatchLines::MatchLines(bool json, SeedRange seeds, const Criteria& criteria, bool ownFigures,
                       const std::vector<int32_t>* listed)
    : json(json), seeds(seeds), criteria(criteria), ownFigures(ownFigures), listed(listed), previous(seeds.first - 1) {}

std::optional<ListedMatch> MatchLines::next(std::string_view line, std::string& problem) {
    std::optional<ListedMatch> match = readMatchLine(line, json);
    if (!match) {
        problem = std::string("not a match line of ") + (json ? "JSON Lines" : "text") + " output";
        return std::nullopt;
    }
    // Seeds must rise strictly, so a repeated seed is refused too: after 105, another 105 fails
    // and 106 passes.
    if (match->seed <= previous || match->seed > seeds.last) {
        problem = "seed " + std::to_string(match->seed) + " out of order or outside the seeds " +
                  std::to_string(seeds.first) + " to " + std::to_string(seeds.last);
        return std::nullopt;
    }
    // binary_search needs the list in ascending order.
    if (listed && !std::binary_search(listed->begin(), listed->end(), match->seed)) {
        problem = "seed " + std::to_string(match->seed) + " is not one of the seeds listed";
        return std::nullopt;
    }
    problem = matchProblem(*match, criteria, ownFigures);
    if (!problem.empty())
        return std::nullopt;
    // State moves only for a line that passed everything, so after a failure count() + 1 is the
    // number of the failing line, which countMatchLines uses in its message.
    previous = match->seed;
    taken++;
    return match;
}

// Order and count live in `check`, so lines it took before this call are part of the total and of
// the line numbers reported. Empty `lines` is no error and returns the count as it stood.
std::optional<int64_t> countMatchLines(std::string_view lines, MatchLines& check, std::string& problem) {
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) {
            problem = std::to_string(check.count() + 1) + ": cut short, without its line feed";
            return std::nullopt;
        }
        if (!check.next(lines.substr(start, end - start), problem)) {
            problem = std::to_string(check.count() + 1) + ": " + problem;
            return std::nullopt;
        }
        start = end + 1;
    }
    return check.count();
}

std::optional<std::vector<int64_t>> numbersIn(std::string_view line) {
    std::vector<int64_t> numbers;
    for (size_t i = 0; i < line.size();) {
        // The sign depends only on the next character, not on what came before: "3-4" gives 3 and
        // -4, while "12..20" gives 12 and 20.
        bool negative = line[i] == '-' && i + 1 < line.size() && isDigit(line[i + 1]);
        if (!negative && !isDigit(line[i])) {
            i++;
            continue;
        }
        int64_t value = 0;
        auto [end, error] = std::from_chars(line.data() + i, line.data() + line.size(), value);
        if (error != std::errc())
            return std::nullopt;
        numbers.push_back(value);
        // from_chars stops at the first character after the digits. At least one digit was there,
        // so the loop moves on each time.
        i = static_cast<size_t>(end - line.data());
    }
    return numbers;
}

}  // namespace qm
