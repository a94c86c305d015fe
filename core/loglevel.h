// What a log level shows: its word and its console colour, from one table that the console log
// and the world page's module both write from.
#pragma once

namespace qm {

// The word naming `level` ("WARNING", "ERROR", "INFO"); "" for any other level, a plain line.
const char* levelWord(int level);
// The terminal escape that colours a line of `level`; "" for a plain line.
const char* levelColour(int level);

}  // namespace qm
