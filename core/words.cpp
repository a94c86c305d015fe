// Singular and plural.
#include "core/words.h"

namespace qm {

// Picks the singular word for a count of exactly 1, so 0 and -1 take the plural, and for a span
// whose ends are equal.
std::string counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string spanned(long long first, long long last, const char* one, const char* many) {
    if (first == last)
        return std::string(one) + " " + std::to_string(first);
    return std::string(many) + " " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace qm
