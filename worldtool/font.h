// A small bitmap font for the legend of a rendered world: 5 x 7 pixel glyphs.
#pragma once

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;

// Seven rows of five characters, '#' for a lit pixel, drawn `drop` rows below the top of the
// line (g, p, q and y hang below the others).
struct Glyph {
    char c;
    int drop;
    const char* rows[GLYPH_HEIGHT];
};

// The glyph of `c`: letters, digits and ": _ - ." have their own; a space is blank; any other
// byte shows as a question mark.
const Glyph& glyphFor(char c);
