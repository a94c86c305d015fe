// The table of criteria, matching a world's figures against what a search asks for, and the
// criteria as text: read loosely, then written again and compared, so that exactly the texts
// find writes are taken.
#include "seedsearch/criteria.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace qm {

namespace {

// The most ore cells the survey can see: every row from 10 under the steepest surface the profile
// can draw (row 20 - x in column x) to the last row above the bedrock's floor, on the grid.
constexpr int MAX_ORE_SEEN = [] {
    int cells = 0;
    for (int x = 0; x < MAP_SIZE; x++) {
        // Rows count downwards, so the steepest rise lifts the top by one row a column. With the
        // first surface at 20 and ore starting 10 under it, column 0 counts from row 30 and column
        // 30 from row 0; further columns would go negative and are held at row 0.
        int top = FIRST_SURFACE_MIN - x + ORE_DEPTH;
        cells += ORE_LAST_ROW - (top > 0 ? top : 0) + 1;
    }
    return cells;
}();

// The most cells a lake can hold: a run over every column but the last, each row of water two
// columns narrower than the one above it.
constexpr int MAX_LAKE_CELLS = [] {
    // The top row of water is already two columns short of the run, so the rows add MAP_SIZE - 3,
    // MAP_SIZE - 5 and so on, LAKE_DEPTH of them.
    int cells = 0;
    for (int depth = 0; depth < LAKE_DEPTH; depth++)
        cells += MAP_SIZE - 1 - 2 - 2 * depth;
    return cells;
}();

// The reach shared by the two criteria that ask for a place rather than a number; columns count
// from 0.
constexpr Span COLUMNS = {0, MAP_SIZE - 1};

// readValues steps over this by a fixed 2 characters, so a separator of another length needs that
// step changed too.
const char* const SEPARATOR = "..";

} // namespace

// Column 0's surface row is drawn from FIRST_SURFACE_MIN to FIRST_SURFACE_MAX and never smoothed,
// so the highest surface row lies no lower than the latter and the lowest no higher than the former.
constexpr CriterionRow CRITERION_TABLE[CRITERION_COUNT] = {
    {Criterion::LAKES, "--lakes", "lakes", "lakes", "lakes", "lakes", {0, MAX_LAKES}, Reads::VALUE, &Figures::lakes,
     Stage::PROFILE, true, nullptr, nullptr},
    {Criterion::TREES, "--trees", "trees", "trees", "trees", "trees", {0, MAX_TREES}, Reads::VALUE, &Figures::trees,
     Stage::TREES, true, nullptr, nullptr},
    {Criterion::ORE, "--ore", "ore", "ore", "ore", "ore cells", {0, MAX_ORE_SEEN}, Reads::VALUE, &Figures::ore,
     Stage::ORE, true, "--min-ore", "min_ore"},
    {Criterion::FLAT, "--flat", "flat", "longest_flat", "longest flat", "columns of the longest flat stretch",
     {1, MAP_SIZE}, Reads::VALUE, &Figures::longestFlat, Stage::PROFILE, true, "--longest-flat", "longest_flat"},
    {Criterion::HIGHEST, "--highest", "highest", "highest", "highest", "the highest surface row, counted from the top",
     {0, FIRST_SURFACE_MAX}, Reads::VALUE, &Figures::highest, Stage::PROFILE, false, nullptr, nullptr},
    {Criterion::LOWEST, "--lowest", "lowest", "lowest", "lowest", "the lowest surface row",
     {FIRST_SURFACE_MIN, MAP_SIZE - 1}, Reads::VALUE, &Figures::lowest, Stage::PROFILE, false, nullptr, nullptr},
    {Criterion::LARGEST_LAKE, "--largest-lake", "largest_lake", "largest_lake", "largest lake",
     "cells of the largest lake", {0, MAX_LAKE_CELLS}, Reads::VALUE, &Figures::largestLake, Stage::LAKE_INSETS, false,
     nullptr, nullptr},
    {Criterion::LAKE_IN, "--lake-in", "lake_in", "lake_in", "lake at", "some lake lies wholly within columns A to B",
     COLUMNS, Reads::LAKE, nullptr, Stage::LAKE_INSETS, false, nullptr, nullptr},
    {Criterion::TREE_IN, "--tree-in", "tree_in", "tree_in", "tree at", "some trunk stands in a column from A to B",
     COLUMNS, Reads::TRUNK, nullptr, Stage::TREES, false, nullptr, nullptr},
};

namespace {

// rowOf turns a criterion straight into a table index, so a row out of place would give one
// criterion another's option, reach and figure. Checking at compile time makes a reordered table
// or enumeration fail to build.
constexpr bool rowsInOrder() {
    for (int i = 0; i < CRITERION_COUNT; i++)
        if (static_cast<int>(CRITERION_TABLE[i].criterion) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "each criterion's row at its own index");

// Sorts the criteria by the stage that settles them, keeping the table's order within a stage:
// lakes, flat, highest, lowest, then largest lake and lake-in, then ore, then trees and tree-in. A
// stage left out of the list would drop its criteria and leave the last slots at value 0, which is
// LAKES.
constexpr std::array<Criterion, CRITERION_COUNT> decisionOrder() {
    std::array<Criterion, CRITERION_COUNT> order{};
    size_t next = 0;
    for (Stage stage : {Stage::PROFILE, Stage::LAKE_INSETS, Stage::ORE, Stage::TREES})
        for (const CriterionRow& row : CRITERION_TABLE)
            if (row.stage == stage)
                order[next++] = row.criterion;
    return order;
}

} // namespace

// Both firstUnmet and Criteria::decisionOrder walk this one array, which is what makes a position
// returned by the first an index into the order filled by the second.
constexpr std::array<Criterion, CRITERION_COUNT> DECISION_ORDER = decisionOrder();

const CriterionRow& rowOf(Criterion criterion) { return CRITERION_TABLE[static_cast<int>(criterion)]; }

// Column entries count only up to the number of lakes or trees, so whatever lies in the unused
// slots does not make two figures differ. The counts are known equal by the time the loops run,
// and the MAX bounds keep the loops inside the arrays.
bool operator==(const Figures& a, const Figures& b) {
    if (a.lakes != b.lakes || a.trees != b.trees || a.ore != b.ore || a.longestFlat != b.longestFlat ||
        a.highest != b.highest || a.lowest != b.lowest || a.largestLake != b.largestLake)
        return false;
    for (int i = 0; i < a.lakes && i < MAX_LAKES; i++)
        if (a.lakeColumns[i] != b.lakeColumns[i])
            return false;
    for (int i = 0; i < a.trees && i < MAX_TREES; i++)
        if (a.treeColumns[i] != b.treeColumns[i])
            return false;
    return true;
}

bool Criteria::operator==(const Criteria& other) const {
    for (int i = 0; i < CRITERION_COUNT; i++)
        if (asked[i] != other.asked[i])
            return false;
    return true;
}

bool Criteria::any() const { return count() > 0; }

int Criteria::count() const {
    return static_cast<int>(std::count_if(std::begin(asked), std::end(asked), [](const auto& a) { return a.has_value(); }));
}

// Fills only the first count() slots and leaves the rest of the array as the caller had it, so
// read no further than count().
void Criteria::decisionOrder(Criterion (&order)[CRITERION_COUNT]) const {
    int next = 0;
    for (Criterion criterion : DECISION_ORDER)
        if ((*this)[criterion])
            order[next++] = criterion;
}

// The position counts only the criteria asked, not the places in DECISION_ORDER. With lakes and
// trees asked, a world that fails on trees gives 1, although other criteria stand between the two.
// The answer is -1 when all are met, and so also when none is asked.
int Criteria::firstUnmet(const Figures& figures) const {
    int position = 0;
    for (Criterion criterion : DECISION_ORDER) {
        const std::optional<Span>& wanted = (*this)[criterion];
        if (!wanted)
            continue;
        // For a lake or trunk the reading is already chosen to lie within the wanted span, so the
        // test below decides only the plain figures; a missing reading means that no lake or trunk
        // fits.
        std::optional<Span> reading = readingOf(rowOf(criterion), figures, *wanted);
        if (!reading || !reading->within(*wanted))
            return position;
        position++;
    }
    return -1;
}

// A plain figure comes back as a span of one value whether or not it meets what is asked. For a
// place, the first lake or trunk that fits is returned, in the order the figures hold them, and
// nothing when none fits.
std::optional<Span> readingOf(const CriterionRow& row, const Figures& figures, Span asked) {
    switch (row.reads) {
    case Reads::VALUE:
        return Span{figures.*row.value, figures.*row.value};
    case Reads::LAKE:
        // A lake must fit whole: one over columns 10 to 20 is passed over when columns 12 to 30
        // are asked, though they overlap.
        for (int i = 0; i < figures.lakes; i++)
            if (figures.lakeColumns[i].within(asked))
                return figures.lakeColumns[i];
        return std::nullopt;
    case Reads::TRUNK:
        for (int i = 0; i < figures.trees; i++)
            if (asked.contains(figures.treeColumns[i]))
                return Span{figures.treeColumns[i], figures.treeColumns[i]};
        return std::nullopt;
    }
    return std::nullopt;
}

// --- Text --------------------------------------------------------------------------------------

namespace {

// A plain whole number that fills `text`, or nothing.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    // from_chars would take a leading minus sign, so the first character must be a digit.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    // A number too large for int comes back as an error, and a tail such as the x of "12x" leaves
    // the end short of the text; both give nothing. Leading zeros pass here, "007" being 7.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// The result holds a span exactly when problem ends as NONE. An open side takes the row's own
// bound: with a reach of 0 to 5, "2.." gives 2 to 5 and "..3" gives 0 to 3.
std::optional<Span> readValues(const CriterionRow& row, std::string_view text, bool atLeast, ValuesProblem& problem) {
    // Set before any parsing, so that each early return below reports a malformed text.
    problem = ValuesProblem::MALFORMED;
    std::optional<int> first, last;
    // The older options take only a plain number, so the separator is not looked for and "2..4"
    // then fails as a whole number.
    size_t at = atLeast ? std::string_view::npos : text.find(SEPARATOR);
    if (at == std::string_view::npos) {
        first = wholeNumber(text);
        last = atLeast ? std::optional<int>(row.reach.last) : first;
        if (!first)
            return std::nullopt;
    } else {
        std::string_view low = text.substr(0, at), high = text.substr(at + 2);
        first = low.empty() ? std::optional<int>(row.reach.first) : wholeNumber(low);
        last = high.empty() ? std::optional<int>(row.reach.last) : wholeNumber(high);
        // ".." alone asks nothing; say a bound.
        if (!first || !last || (low.empty() && high.empty()))
            return std::nullopt;
    }
    Span values{*first, *last};
    // Reach is tested before order: with a reach of 0 to 5, "4..2" is empty, but "9..2" is
    // reported as unreached.
    problem = !row.reach.contains(values.first) || !row.reach.contains(values.last) ? ValuesProblem::UNREACHED
              : values.first > values.last                                          ? ValuesProblem::EMPTY
                                                                                    : ValuesProblem::NONE;
    if (problem != ValuesProblem::NONE)
        return std::nullopt;
    return values;
}

// Set atLeast only for a row that has an atLeastOption, since that name is made into a string
// here; checkCriterion refuses the other rows first. A malformed text gets no reason after it, as
// the forms listed already say what is taken.
std::string valuesMessage(const CriterionRow& row, std::string_view text, bool atLeast, ValuesProblem problem) {
    std::string reach = std::to_string(row.reach.first) + " to " + std::to_string(row.reach.last);
    const char* why = problem == ValuesProblem::UNREACHED ? ", which no world reaches"
                      : problem == ValuesProblem::EMPTY   ? ", which is empty"
                                                          : "";
    std::string takes = atLeast ? std::string(row.atLeastOption) + " takes a whole number N (at least N) from " + reach
                        : row.reads == Reads::VALUE
                            ? std::string(row.option) + " takes N, N..M, N.. or ..M of whole numbers from " + reach
                            : std::string(row.option) + " takes A, A..B, A.. or ..B of columns from " + reach;
    return takes + ", not \"" + std::string(text) + "\"" + why;
}

// The order of these tests gives each span a single spelling, which readCriteria depends on. With
// a reach of 0 to 5, 5 to 5 is "5" and not "5..", and the whole reach is "0.." and not "..5".
std::string valuesText(const CriterionRow& row, Span values) {
    std::string first = std::to_string(values.first), last = std::to_string(values.last);
    if (values.first == values.last)
        return first;
    if (values.last == row.reach.last)
        return first + SEPARATOR;
    if (values.first == row.reach.first)
        return SEPARATOR + last;
    return first + SEPARATOR + last;
}

namespace {

// Whether the values are written with the row's atLeastOption.
bool writtenAsAtLeast(const CriterionRow& row, Span values) {
    // A span open at the top goes to the older spelling wherever the row has one, so ore from 10
    // up is written "min_ore":10 and never "ore":"10..".
    return row.atLeastOption && values.last == row.reach.last;
}

// Each criterion asked for as NAME BETWEEN VALUES, joined by `separator`.
std::string joined(const Criteria& criteria, bool json) {
    std::string text;
    // Walking the table, not the order of asking, fixes the order of the text, so equal criteria
    // give equal text.
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& values = criteria[row.criterion];
        if (!values)
            continue;
        bool atLeast = writtenAsAtLeast(row, *values);
        std::string written = atLeast ? std::to_string(values->first) : valuesText(row, *values);
        if (json) {
            // Single values go bare and ranges in quotes, as in {"lakes":"2..4","min_ore":10}.
            bool number = atLeast || values->first == values->last;
            text += std::string(text.empty() ? "" : ",") + "\"" + (atLeast ? row.atLeastKey : row.key) +
                    "\":" + (number ? written : "\"" + written + "\"");
        } else {
            text += std::string(text.empty() ? "" : " ") + (atLeast ? row.atLeastOption : row.option) + " " + written;
        }
    }
    return text;
}

// The row and spelling that `name` names: an option (--lakes, --min-ore) or a JSON key.
const CriterionRow* rowNamed(std::string_view name, bool json, bool& atLeast) {
    for (const CriterionRow& row : CRITERION_TABLE) {
        const char* named = json ? row.key : row.option;
        const char* older = json ? row.atLeastKey : row.atLeastOption;
        // Rows without an older spelling hold null there, which must not reach the comparison.
        if (older && name == older) {
            atLeast = true;
            return &row;
        }
        if (name == named) {
            atLeast = false;
            return &row;
        }
    }
    return nullptr;
}

// The pieces of a criteria text: each name with its value, as the two forms write them. In JSON
// the value of a key is a number or a string without escapes; nothing for any other text.
std::optional<std::vector<std::pair<std::string_view, std::string_view>>> pieces(std::string_view text, bool json) {
    // The views point into the caller's text, which must outlive them. The splitting is loose: a
    // trailing comma or a quoted single number passes here and is caught only when readCriteria
    // compares the rewritten text.
    std::vector<std::pair<std::string_view, std::string_view>> found;
    if (json) {
        if (text.size() < 2 || text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, text.size() - 2);
    }
    while (!text.empty()) {
        size_t end = text.find(json ? ',' : ' ');
        std::string_view name = text.substr(0, end);
        std::string_view value;
        if (json) {
            size_t colon = name.find(':');
            if (colon == std::string_view::npos || name.size() < 2 || name.front() != '"')
                return std::nullopt;
            value = name.substr(colon + 1);
            name = name.substr(0, colon);
            // Cutting at the colon may have left a lone quote, which would pass as both first and
            // last character and make the length below wrap round.
            if (name.size() < 2 || name.back() != '"')
                return std::nullopt;
            name = name.substr(1, name.size() - 2);
            if (!value.empty() && value.front() == '"') {
                if (value.size() < 2 || value.back() != '"')
                    return std::nullopt;
                value = value.substr(1, value.size() - 2);
            }
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        } else {
            // An option with no space after it has no value.
            if (end == std::string_view::npos)
                return std::nullopt;
            text = text.substr(end + 1);
            size_t next = text.find(' ');
            value = text.substr(0, next);
            text = next == std::string_view::npos ? std::string_view() : text.substr(next + 1);
        }
        found.emplace_back(name, value);
    }
    return found;
}

} // namespace

std::string criteriaOptions(const Criteria& criteria) { return joined(criteria, false); }

std::string criteriaJson(const Criteria& criteria) { return "{" + joined(criteria, true) + "}"; }

// No criteria at all is a valid reading, from "{}" in JSON or an empty text as options; it differs
// from nothing, which means the text was refused.
std::optional<Criteria> readCriteria(std::string_view text, bool json) {
    std::optional<std::vector<std::pair<std::string_view, std::string_view>>> named = pieces(text, json);
    if (!named)
        return std::nullopt;
    Criteria criteria;
    for (const auto& [name, value] : *named) {
        bool atLeast = false;
        const CriterionRow* row = rowNamed(name, json, atLeast);
        ValuesProblem problem;
        std::optional<Span> values = row ? readValues(*row, value, atLeast, problem) : std::nullopt;
        // An unknown name leaves values empty, so row is not followed when it is null. The second
        // test refuses a criterion given twice, also under its two names, as "ore" with "min_ore".
        if (!values || criteria[row->criterion])
            return std::nullopt;
        criteria[row->criterion] = values;
    }
    // Written again, the criteria must give the very text read, which leaves out any other.
    if ((json ? criteriaJson(criteria) : criteriaOptions(criteria)) != text)
        return std::nullopt;
    // Only the canonical text gets this far: "trees" before "lakes", a space after a comma, "007"
    // or "3..3" each read well above but are written differently.
    return criteria;
}

}  // namespace qm
