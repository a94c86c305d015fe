// What the page's script and the WebAssembly module hand each other. A call's argument that is
// bytes (a name, a map file, a search's criteria) goes first into the input buffer; every call
// answers one JSON object, made by core/json's writer, into the output, and returns its size in
// bytes; the script reads it back after the call. An array of a world's cells rides beside it as
// plain 32-bit integers, named in the object: written and read as numbers in JSON, two such arrays
// took nearly three times as long as making and surveying the world. Every entry point is marked PAGE_EXPORT and named
// in the module's exports (page/CMakeLists.txt).
#pragma once

#include "core/json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#define PAGE_EXPORT extern "C"

namespace qm {

// The bytes the script wrote through inputBuffer for the call under way.
const std::string& pageInput();

// Answers the call under way with the object of the members that `write` adds to it, followed by
// "log": the lines the module logged since the last answer, left out when there are none.
// Returns the answer's size, the call's result.
int answer(const std::function<void(JsonWriter&)>& write);

// Answers that the call cannot do what it was asked: {"error": reason}, with the log.
int refuse(const std::string& reason);

// Adds to the answer's own object (the script looks no deeper) the member `key` for `values`,
// carried beside the JSON: it reads {"int32s": [OFFSET, COUNT]}, the values being the COUNT 32-bit
// integers from OFFSET bytes past outputBinary().
void int32s(JsonWriter& json, const char* key, const std::vector<int32_t>& values);

}  // namespace qm
