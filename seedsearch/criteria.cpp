// Matching a world's figures against what a search asks for, and the criteria as text: one table
// names each criterion as find's option and as its JSON key.
#include "seedsearch/criteria.h"

#include <charconv>

namespace {

bool within(int wanted, int value) { return wanted == Criteria::ANY || value == wanted; }
bool atLeast(int wanted, int value) { return wanted == Criteria::ANY || value >= wanted; }

struct CriterionWords {
    const char* option;
    const char* key;
    int Criteria::*member;
};

const CriterionWords CRITERIA[] = {
    {"--lakes", "lakes", &Criteria::lakes},
    {"--trees", "trees", &Criteria::trees},
    {"--min-ore", "min_ore", &Criteria::minOre},
    {"--longest-flat", "longest_flat", &Criteria::longestFlat},
};

// Each criterion asked for, as NAME BETWEEN VALUE, joined by `separator`.
std::string joined(const Criteria& criteria, const char* between, const char* separator, bool quoted) {
    std::string text;
    for (const CriterionWords& words : CRITERIA) {
        int value = criteria.*words.member;
        if (value == Criteria::ANY)
            continue;
        std::string name = quoted ? "\"" + std::string(words.key) + "\"" : words.option;
        text += (text.empty() ? "" : separator) + name + between + std::to_string(value);
    }
    return text;
}

} // namespace

bool Criteria::accepts(const Figures& figures) const {
    return within(lakes, figures.lakes) && within(trees, figures.trees) && atLeast(minOre, figures.ore) &&
           atLeast(longestFlat, figures.longestFlat);
}

std::string criteriaOptions(const Criteria& criteria) { return joined(criteria, " ", " ", false); }

std::string criteriaJson(const Criteria& criteria) { return "{" + joined(criteria, ":", ",", true) + "}"; }

std::optional<Criteria> readCriteria(std::string_view text, bool json) {
    // Each criterion's number is read after its name wherever that stands; the criteria written
    // again must then give the very text read, which leaves out anything else.
    Criteria criteria;
    for (const CriterionWords& words : CRITERIA) {
        std::string name = json ? "\"" + std::string(words.key) + "\":" : std::string(words.option) + " ";
        size_t at = text.find(name);
        if (at == std::string_view::npos)
            continue;
        const char* start = text.data() + at + name.size();
        int value = 0;
        if (std::from_chars(start, text.data() + text.size(), value).ec != std::errc() || value < 0)
            return std::nullopt;
        criteria.*words.member = value;
    }
    if ((json ? criteriaJson(criteria) : criteriaOptions(criteria)) != text)
        return std::nullopt;
    return criteria;
}
