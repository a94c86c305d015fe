// Writing JSON text as it is made, to a stream or into a string: objects and arrays opened and
// closed in order, the commas between members placed by the writer, strings escaped so that any
// byte of a name or token stays valid JSON. Nothing is kept but which containers are open, so a
// stream of any length is written in the same small memory. Needs no printf: the world page's
// module writes the same JSON as the programs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qm {

class JsonWriter {
public:
    explicit JsonWriter(FILE* out) : stream(out) {}
    // Appends to `out`.
    explicit JsonWriter(std::string& out) : text(&out) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member of the open object.
    JsonWriter& key(const char* name);

    JsonWriter& number(long long value);
    JsonWriter& string(const std::string& text);
    JsonWriter& boolean(bool value);
    JsonWriter& null();

private:
    // Before a value or a key: the comma after an earlier member or element.
    void separate();
    void open(char bracket);
    void close(char bracket);
    void put(char c);
    void put(const char* data, size_t size);

    FILE* stream = nullptr;
    std::string* text = nullptr;
    std::vector<bool> empty; // per open container: whether anything is in it yet
    bool afterKey = false;
};

}  // namespace qm
