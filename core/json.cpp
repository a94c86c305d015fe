// The JSON writer.
#include "core/json.h"

#include <charconv>
#include <cstring>

namespace qm {

// Output goes to the string when the writer was built on one, otherwise to the stream.
void JsonWriter::put(char c) {
    if (text)
        *text += c;
    else
        std::fputc(c, stream);
}

void JsonWriter::put(const char* data, size_t size) {
    if (text)
        text->append(data, size);
    else
        std::fwrite(data, 1, size, stream);
}

// A value right after its key takes no comma. Otherwise the first entry only clears the
// container's flag and later ones write a comma first: 1 then 2 gives [1,2]. With nothing open,
// nothing is written.
void JsonWriter::separate() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!empty.empty()) {
        if (!empty.back())
            put(',');
        empty.back() = false;
    }
}

void JsonWriter::open(char bracket) {
    // Must precede the push: the comma belongs to the enclosing container.
    separate();
    put(bracket);
    empty.push_back(true);
}

void JsonWriter::close(char bracket) {
    put(bracket);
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
    // Run before afterKey is set, or the name itself would lose its comma.
    string(name);
    put(':');
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::number(long long value) {
    separate();
    // The longest value, -9223372036854775808, takes 20 characters.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(digits, static_cast<size_t>(end - digits));
    return *this;
}

JsonWriter& JsonWriter::string(const std::string& value) {
    static const char HEX[] = "0123456789abcdef";
    separate();
    put('"');
    // Unsigned, so bytes from 0x80 up cannot turn negative and index HEX out of range.
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            put('\\');
            put(static_cast<char>(c));
        } else if (c < 0x20 || c >= 0x7f) {
            // Bytes past ASCII too: names and tokens need not be UTF-8.
            const char escape[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0xf]};
            put(escape, sizeof escape);
        } else {
            put(static_cast<char>(c));
        }
    }
    put('"');
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    const char* word = value ? "true" : "false";
    put(word, std::strlen(word));
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    put("null", 4);
    return *this;
}

}  // namespace qm
