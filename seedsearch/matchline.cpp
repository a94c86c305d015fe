// Match lines written.
#include "seedsearch/matchline.h"

bool ListedMatch::operator==(const ListedMatch& other) const {
    if (seed != other.seed)
        return false;
    for (int i = 0; i < CRITERION_COUNT; i++)
        if (figures[i] != other.figures[i])
            return false;
    return true;
}

ListedMatch listedMatch(const Match& match, const Criteria& criteria) {
    ListedMatch listed{match.seed, {}};
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& asked = criteria[row.criterion];
        if (row.alwaysListed || asked)
            listed.figures[static_cast<int>(row.criterion)] = readingOf(row, match.figures, asked.value_or(row.reach));
    }
    return listed;
}

std::string matchLine(const ListedMatch& match, bool json) {
    std::string line = json ? "{\"seed\":" + std::to_string(match.seed) : "seed " + std::to_string(match.seed) + ":";
    const char* separator = json ? "," : " ";
    for (const CriterionRow& row : CRITERION_TABLE) {
        const std::optional<Span>& figure = match.figures[static_cast<int>(row.criterion)];
        if (!figure)
            continue;
        std::string first = std::to_string(figure->first), last = std::to_string(figure->last);
        std::string value = row.reads != Reads::LAKE ? first : json ? "[" + first + "," + last + "]" : first + ".." + last;
        line += separator + (json ? "\"" + std::string(row.figureKey) + "\":" : std::string(row.label) + " ") + value;
        separator = json ? "," : ", ";
    }
    return line + (json ? "}\n" : "\n");
}
