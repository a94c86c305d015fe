// The world page's parts, built into worldtool at build time from the files in page/, so that
// writing a page needs no installed file.
#pragma once

#include <cstddef>

namespace qm {

struct EmbeddedFile {
    const unsigned char* data;
    size_t size;
};

// The page's HTML with its style and scripts inline, holding PAGE_DATA_MARKER once, in the
// element from which the page reads its data as JSON.
extern const EmbeddedFile PAGE_TEMPLATE;
constexpr const char* PAGE_DATA_MARKER = "<!--@data-->";

// The WebAssembly module, gzip-compressed: the generator, the node registry, the map reader, the
// survey and the seed search.
extern const EmbeddedFile PAGE_GENERATOR;

}  // namespace qm
