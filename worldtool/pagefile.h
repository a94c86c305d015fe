// The world page as one self-contained HTML file: the page built into worldtool, with its data
// inline: the generator module, the node registry and the maps to show.
#pragma once

#include <string>
#include <vector>

struct PageMap {
    std::string name; // as given on the command line
    std::string text; // the map file's bytes, as they are
};

// Makes the page for the registry as it stands and `maps`, in that order in the page's map list.
// Returns 0, or the errno value of a failure to make it (no memory).
int pageFile(const std::vector<PageMap>& maps, std::string& page);

// JSON text made safe inside an HTML script element: every "<" written as \u003c, so that no
// string in it can end the element early or open a comment.
std::string scriptSafe(const std::string& json);
