// What the page's script and the WebAssembly module hand each other. A call's argument that is
// bytes (a name, a map file, a search's criteria) goes first into the input buffer; every call
// answers one JSON object, made by core/json's writer, into the output, and returns its size in
// bytes; the script reads it back after the call. Every entry point is marked PAGE_EXPORT and
// named in the module's exports (page/CMakeLists.txt).
#pragma once

#include "core/json.h"

#include <functional>
#include <string>

#define PAGE_EXPORT extern "C"

// The bytes the script wrote through inputBuffer for the call under way.
const std::string& pageInput();

// Answers the call under way with the object of the members that `write` adds to it, followed by
// "log": the lines the module logged since the last answer, left out when there are none.
// Returns the answer's size, the call's result.
int answer(const std::function<void(JsonWriter&)>& write);

// Answers that the call cannot do what it was asked: {"error": reason}, with the log.
int refuse(const std::string& reason);
