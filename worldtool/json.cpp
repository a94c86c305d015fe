// The JSON writer.
#include "worldtool/json.h"

// A value straight after key() takes no comma and leaves the container's flag alone, because key()
// already came through here for that member. For {"a":1,"b":2}, key a clears the flag, 1 uses up
// afterKey, and key b writes the comma. With no container open, nothing is written.
void JsonWriter::separate() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!empty.empty()) {
        if (!empty.back())
            std::fputc(',', out);
        empty.back() = false;
    }
}

void JsonWriter::open(char bracket) {
    // This must run before the push, so that the comma and the cleared flag belong to the
    // enclosing container.
    separate();
    std::fputc(bracket, out);
    empty.push_back(true);
}

void JsonWriter::close(char bracket) {
    std::fputc(bracket, out);
    // Needs a matching open(): pop_back on an empty vector is undefined.
    empty.pop_back();
}

JsonWriter& JsonWriter::beginObject() {
    open('{');
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    open('[');
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(const char* name) {
    string(name);
    std::fputc(':', out);
    // Set only after string(), whose own separate() would otherwise use it up.
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::number(long long value) {
    separate();
    std::fprintf(out, "%lld", value);
    return *this;
}

JsonWriter& JsonWriter::string(const std::string& text) {
    separate();
    std::fputc('"', out);
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            std::fputc('\\', out);
            std::fputc(c, out);
        } else if (c < 0x20 || c >= 0x7f) {
            // Bytes past ASCII too: names and tokens need not be UTF-8.
            std::fprintf(out, "\\u%04x", c);
        } else {
            std::fputc(c, out);
        }
    }
    std::fputc('"', out);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    std::fputs(value ? "true" : "false", out);
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    std::fputs("null", out);
    return *this;
}
