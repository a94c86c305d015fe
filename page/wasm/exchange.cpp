// The module's two buffers, the answer every call writes, and the entry points through which the
// script reaches them.
#include "page/wasm/exchange.h"

#include "page/wasm/log.h"

namespace {

std::string input;
std::string output;

} // namespace

const std::string& pageInput() { return input; }

int answer(const std::function<void(JsonWriter&)>& write) {
    output.clear();
    JsonWriter json(output);
    json.beginObject();
    write(json);
    std::vector<std::string> logged = takeLoggedLines();
    if (!logged.empty()) {
        json.key("log").beginArray();
        for (const std::string& line : logged)
            json.string(line);
        json.endArray();
    }
    json.endObject();
    return static_cast<int>(output.size());
}

int refuse(const std::string& reason) {
    return answer([&](JsonWriter& json) { json.key("error").string(reason); });
}

// Room for `size` bytes of the next call's argument; the script writes them at the address returned.
PAGE_EXPORT char* inputBuffer(int size) {
    input.assign(static_cast<size_t>(size), '\0');
    return input.data();
}

// Where the last answer's bytes start; the call that made it returned their number.
PAGE_EXPORT const char* outputText() { return output.data(); }
