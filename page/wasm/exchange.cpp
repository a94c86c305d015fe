// The module's two buffers and the entry points through which the script reaches them.
#include "page/wasm/exchange.h"

namespace {

std::string input;
std::string output;

} // namespace

const std::string& pageInput() { return input; }

int answer(std::string text) {
    output = std::move(text);
    return static_cast<int>(output.size());
}

// Room for `size` bytes of the next call's argument; the script writes them at the address returned.
PAGE_EXPORT char* inputBuffer(int size) {
    input.assign(static_cast<size_t>(size), '\0');
    return input.data();
}

// Where the last answer's bytes start; outputSize() of them.
PAGE_EXPORT const char* outputText() { return output.data(); }
PAGE_EXPORT int outputSize() { return static_cast<int>(output.size()); }
