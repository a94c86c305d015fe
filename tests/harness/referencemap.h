// The map file read the plain way, one character at a time as its format reads, to hold the real
// reader to: a space completes a token of at most four characters (later ones are dropped), as
// does a line feed or the end of the file right after it; atoi turns it into an id; line n fills
// column n, token k row k, and whatever lies past the grid is dropped.
#pragma once

#include <string>
#include <vector>

namespace qm {

// A cell that no token of the text reaches.
constexpr int UNTOUCHED = -1;

// The id each cell gets, column-major (cell (x, y) at x * 50 + y), or UNTOUCHED; an id at or past
// `registered`, or a negative one, reads as 0, the unknown node.
std::vector<int> referenceIds(const std::string& text, int registered);

}  // namespace qm
