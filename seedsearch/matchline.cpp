// Match lines written.
#include "seedsearch/matchline.h"

#include "core/json.h"

namespace qm {

// A figure listed on one side and absent on the other counts as a difference, so one seed listed
// for two different searches can compare unequal.
bool ListedMatch::operator==(const ListedMatch& other) const {
    if (seed != other.seed)
        return false;
    for (int i = 0; i < CRITERION_COUNT; i++)
        if (figures[i] != other.figures[i])
            return false;
    return true;
}

ListedMatch listedMatch(const Match& match, const Criteria& criteria) {
    // Every figure starts without a value, so a row skipped below stays unlisted.
    ListedMatch listed{match.seed, {}};
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& asked = criteria[row.criterion];
        // Where the criterion was not asked, the row's `reach` stands in for the wanted span, so
        // an always listed figure is still read.
        if (row.alwaysListed || asked)
            listed.figures[static_cast<int>(row.criterion)] = readingOf(row, match.figures, asked.value_or(row.reach));
    }
    return listed;
}

namespace {

// The JSON object, through the one JSON writer: a lake's columns as a pair, any other figure as
// its one value.
std::string jsonLine(const ListedMatch& match) {
    std::string line;
    JsonWriter json(line);
    json.beginObject().key("seed").number(match.seed);
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& figure = match.figures[static_cast<int>(row.criterion)];
        // An absent figure leaves out its key altogether, with no null in its place.
        if (!figure)
            continue;
        json.key(row.figureKey);
        if (row.reads == Reads::LAKE)
            json.beginArray().number(figure->first).number(figure->last).endArray();
        else
            json.number(figure->first);
    }
    json.endObject();
    return line + "\n";
}

std::string textLine(const ListedMatch& match) {
    std::string line = "seed " + std::to_string(match.seed) + ":";
    // A space follows the colon only before the first figure listed; with none, the line ends at
    // the colon.
    const char* separator = " ";
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& figure = match.figures[static_cast<int>(row.criterion)];
        if (!figure)
            continue;
        std::string value = std::to_string(figure->first);
        // A lake in columns 12 to 20 gives "12..20"; a trunk, its span 31 to 31, gives just "31".
        if (row.reads == Reads::LAKE)
            value += ".." + std::to_string(figure->last);
        line += separator + std::string(row.label) + " " + value;
        separator = ", ";
    }
    return line + "\n";
}

} // namespace

std::string matchLine(const ListedMatch& match, bool json) { return json ? jsonLine(match) : textLine(match); }

}  // namespace qm
