// Reading back the lines find prints for each match (seedsearch/matchline), for the tools that
// take find's output in (merge, a resumed search, the world page's gallery, a search of the seeds
// of an earlier one). A line is taken only when it is exactly what find prints, for a seed it
// searched, listing the figures its search lists, within what it asked for; where asked, also
// with the figures that the seed's own world has.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/matchline.h"
#include "worldtool/shard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The match a line (without its line feed) holds when it is exactly a line that matchLine writes
// in that form, for a search of any criteria, of figures that a world can have (each within its
// row's reach, a lake's columns in order); nothing for any other line.
std::optional<ListedMatch> readMatchLine(std::string_view line, bool json);

// The criteria a line lists the figures of, each asked for exactly what the line gives, for a
// line whose search is not known: its seed's world meets these where it meets its search's.
Criteria criteriaListedBy(const ListedMatch& match);

// What is wrong with a match read back for a search of `criteria`: "" when it lists the figures
// of such a search, within what it asks for, and, with `ownFigures`, those of its seed's world
// (worked out from its draws, about a microsecond a seed); else what is wrong, as a phrase about
// the seed.
std::string matchProblem(const ListedMatch& match, const Criteria& criteria, bool ownFigures);

// The match lines of one search read one at a time, in the order find prints them.
class MatchLines {
public:
    // Lines of the form `json`, for seeds rising within `seeds` (and among `listed`, when the
    // search is of a list of seeds, in seed order), checked by matchProblem.
    MatchLines(bool json, SeedRange seeds, const Criteria& criteria, bool ownFigures,
               const std::vector<int32_t>* listed = nullptr);

    // The match of the next line (without its line feed), or nothing with `problem` set to what
    // is wrong with it (not naming the line).
    std::optional<ListedMatch> next(std::string_view line, std::string& problem);
    // The lines taken so far.
    int64_t count() const { return taken; }

private:
    const bool json;
    const SeedRange seeds;
    const Criteria criteria;
    const bool ownFigures;
    const std::vector<int32_t>* const listed;
    int64_t previous;
    int64_t taken = 0;
};

// Checks that `lines` (each ending in a line feed: a last line without one is cut short) are the
// match lines of one search, as MatchLines takes them. Returns their number, or nothing with `problem` set to "LINE: what is
// wrong" (lines counted from 1).
std::optional<int64_t> countMatchLines(std::string_view lines, MatchLines& check, std::string& problem);

// The whole numbers of a line in order (a '-' right before a digit makes it negative), for
// reading back lines this program wrote: the caller writes the line again from them and
// compares, so only exactly such lines are taken. Nothing when a number does not fit.
std::optional<std::vector<int64_t>> numbersIn(std::string_view line);

}  // namespace qm
