// The module's buffers, the answer every call writes, and the entry points through which the
// script reaches them.
#include "page/wasm/exchange.h"

#include "page/wasm/log.h"

namespace qm {

namespace {

std::string input;
std::string output;
std::vector<int32_t> binary; // the answer's arrays carried beside it

} // namespace

const std::string& pageInput() { return input; }

int answer(const std::function<void(JsonWriter&)>& write) {
    output.clear();
    binary.clear();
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

void int32s(JsonWriter& json, const char* key, const std::vector<int32_t>& values) {
    json.key(key).beginObject().key("int32s").beginArray();
    json.number(static_cast<long long>(binary.size() * sizeof(int32_t))).number(static_cast<long long>(values.size()));
    json.endArray().endObject();
    binary.insert(binary.end(), values.begin(), values.end());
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

// Where the arrays carried beside the last answer start.
PAGE_EXPORT const int32_t* outputBinary() { return binary.data(); }

}  // namespace qm
