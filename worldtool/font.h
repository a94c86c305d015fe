// A small bitmap font for the legend of a rendered world: 5 x 7 pixel glyphs.
#pragma once

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;

// The glyph of `c` as seven rows of five characters, '#' for a lit pixel. Letters, digits and
// ": _ - ." have their own; a space is blank; any other byte shows as a question mark.
const char* const* glyphRows(char c);
