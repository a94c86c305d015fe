// Writing JSON text to a stream as it is made: objects and arrays opened and closed in order, the
// commas between members placed by the writer, strings escaped so that any byte of a name or
// token stays valid JSON. Nothing is kept but which containers are open.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(FILE* out) : out(out) {}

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

    FILE* out;
    std::vector<bool> empty; // per open container: whether anything is in it yet
    bool afterKey = false;
};
