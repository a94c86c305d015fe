// Lines of text drawn antialiased with pango and cairo, in a font that fontconfig finds by its
// family name: a line is laid out and measured once, then drawn into a canvas.
#pragma once

#include "worldtool/canvas.h"

#include <memory>
#include <string>

struct _PangoContext;
struct _PangoFontDescription;
struct _PangoFontMap;
struct _PangoLayout;

namespace qm {

// Frees one of pango's objects.
struct PangoUnref {
    void operator()(void* object) const;
    void operator()(_PangoFontDescription* description) const;
};

// A font family, with fontconfig's fallback to other installed fonts for the characters it lacks.
// Keep it in automatic storage: what fontconfig and cairo hold for the whole process is freed
// when the process exits, after every font is gone.
class TextFont {
public:
    // Finds `family` through fontconfig, another installed font standing in when it is missing.
    // Returns false, with the reason in `error`, when no font at all can be loaded.
    bool load(const std::string& family, std::string& error);

    // How far the family's lines reach above and below the baseline at `pixels` per em.
    struct Extent {
        double ascent, descent;
    };
    Extent lineExtent(double pixels) const;

private:
    friend class TextLine;
    std::unique_ptr<_PangoFontMap, PangoUnref> fontMap;
    std::unique_ptr<_PangoContext, PangoUnref> context;
    std::unique_ptr<_PangoFontDescription, PangoUnref> family;
};

// A rectangle of canvas pixels: columns `left` to `right` - 1, rows `top` to `bottom` - 1.
struct Box {
    int left, top, right, bottom;
};

// One line of text from outside at `pixels` per em of a loaded font, drawn as drawableUtf8 makes
// it (which leaves nothing that breaks a line), never wrapped, running left to right as the world
// page sets it (a run of a right-to-left script reads right to left within it).
class TextLine {
public:
    TextLine(const TextFont& font, const std::string& bytes, double pixels);

    // The line's advance, in whole pixels.
    int width() const { return advance; }
    // Whether every character has a glyph in some installed font; the others show as boxes.
    bool complete() const { return unknownGlyphs == 0; }

    // Lays the line over the canvas in `colour`, its start at `left` and its baseline at
    // `baseline`, cut to `clip` and to the canvas.
    void draw(Canvas& canvas, int left, int baseline, Rgb colour, Box clip) const;

private:
    std::unique_ptr<_PangoLayout, PangoUnref> layout;
    int advance = 0;
    int baselineFromTop = 0; // of the layout's box
    Box ink = {0, 0, 0, 0};  // relative to the layout's top left
    int unknownGlyphs = 0;
};

}  // namespace qm
