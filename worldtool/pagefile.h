// The world page as one self-contained HTML file: the page built into worldtool, with its data
// inline: the generator module, the node registry, the maps to show, the matches to list and the
// table of criteria that the search form, the gallery and the funnel are made from.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class Registry;

struct PageMap {
    std::string name; // as given on the command line
    std::string text; // the map file's bytes, as they are
};

// Matches of a find --json run, for the page's gallery.
struct PageMatches {
    std::vector<std::string> lines; // each a match line as find --json writes it, without its line feed
    std::string criteria;           // the search's criteria as find's shard line gives them, "" when unknown
};

// The largest map file the page shows: a map of 2,500 ids of three digits is 10,050 bytes, and a
// damaged one a hundred times that is still read, but a larger file is no map. worldtool page
// refuses to embed one; the page, which reads this limit from its data, refuses to open one.
constexpr size_t PAGE_MAP_LIMIT = 1 << 20;

// Makes the page for the nodes of `registry`, `maps` in that order in the page's map list, and
// the matches, when there are any to list.
std::string pageFile(const Registry& registry, const std::vector<PageMap>& maps,
                     const std::optional<PageMatches>& matches);

// JSON text made safe inside an HTML script element: every "<" written as \u003c, so that no
// string in it can end the element early or open a comment.
std::string scriptSafe(const std::string& json);

}  // namespace qm
