// A strict check that a text is one JSON value, for the tests of worldtool's JSON output.
#pragma once

#include <string>

// True when `text` is exactly one JSON value (surrounding white space allowed).
namespace qm {

bool isJson(const std::string& text);

}  // namespace qm
