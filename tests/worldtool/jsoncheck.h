// A strict check that a text is one JSON value, for the tests of worldtool's JSON output.
#pragma once

#include <string>

namespace qm {

// True when `text` is exactly one JSON value (surrounding white space allowed).
bool isJson(const std::string& text);

}  // namespace qm
