// Counts and spans in messages, in the singular where there is one: "1 line", "row 49".
#pragma once

#include <string>

namespace qm {

// "1 line", "0 lines", "2 lines".
std::string counted(long long count, const char* one, const char* many);

// "row 49" for a span of one, "rows 47 to 49" for more; `last` is not below `first`.
std::string spanned(long long first, long long last, const char* one, const char* many);

}  // namespace qm
