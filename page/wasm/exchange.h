// What the page's script and the WebAssembly module hand each other. A call's argument that is
// bytes (a name, a map) goes first into the input buffer; a call's answer that is text goes into
// the output, which the script reads back after the call. Every entry point is marked PAGE_EXPORT.
#pragma once

#include <emscripten.h>

#include <string>

#define PAGE_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE

// The bytes the script wrote through inputBuffer for the call under way.
const std::string& pageInput();

// Sets the text answer of the call under way and returns its size in bytes, for the call's result.
int answer(std::string text);
