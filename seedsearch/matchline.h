// The line a search prints for each match, as text or as a JSON object: written by this one
// function wherever matches are listed (worldtool find, and the world page's own search), so that
// the same match always reads the same, byte for byte.
#pragma once

#include "seedsearch/criteria.h"

#include <string>

// One match, with its line feed:
//   text:  seed 1400: lakes 2, trees 4, ore 10, longest flat 7
//   JSON:  {"seed":1400,"lakes":2,"trees":4,"ore":10,"longest_flat":7}
std::string matchLine(const Match& match, bool json);
