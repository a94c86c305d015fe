// The text lines through pango's cairo backend. Each line is drawn into a coverage mask of its
// own ink, cut to its clip, and laid over the canvas in its colour: the canvas stays the one
// picture, however tall, and nothing a line draws reaches past its clip.
#include "worldtool/text.h"

#include "worldtool/utf8text.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <new>
#include <pango/pangocairo.h>

namespace qm {

namespace {

// Kept in every line's mask around its ink, where antialiasing may reach past the extents.
constexpr int INK_MARGIN = 1;

// Grey antialiasing (the picture's pixels are not a screen's subpixels), outlines lightly hinted
// and advances in whole pixels, so that text is crisp and widths are whole.
void setFontOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

std::unique_ptr<PangoFontDescription, PangoUnref> sized(const PangoFontDescription* family, double pixels) {
    std::unique_ptr<PangoFontDescription, PangoUnref> description(pango_font_description_copy(family));
    pango_font_description_set_absolute_size(description.get(), pixels * PANGO_SCALE);
    return description;
}

} // namespace

void PangoUnref::operator()(void* object) const { g_object_unref(object); }
void PangoUnref::operator()(PangoFontDescription* description) const { pango_font_description_free(description); }

bool TextFont::load(const std::string& familyName, std::string& error) {
    fontMap.reset(pango_cairo_font_map_new());
    context.reset(pango_font_map_create_context(fontMap.get()));
    setFontOptions(context.get());
    pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
    family.reset(pango_font_description_new());
    pango_font_description_set_family(family.get(), familyName.c_str());
    PangoFont* font = pango_font_map_load_font(fontMap.get(), context.get(), family.get());
    if (!font) {
        error = "fontconfig finds no font for \"" + familyName + "\", nor any other to stand in for it";
        return false;
    }
    g_object_unref(font);
    return true;
}

TextFont::Extent TextFont::lineExtent(double pixels) const {
    PangoFontMetrics* metrics = pango_context_get_metrics(context.get(), sized(family.get(), pixels).get(), nullptr);
    Extent extent = {pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE),
                     pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)};
    pango_font_metrics_unref(metrics);
    return extent;
}

TextLine::TextLine(const TextFont& font, const std::string& bytes, double pixels)
    : layout(pango_layout_new(font.context.get())) {
    pango_layout_set_font_description(layout.get(), sized(font.family.get(), pixels).get());
    pango_layout_set_auto_dir(layout.get(), FALSE);
    std::string text = drawableUtf8(bytes);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    PangoRectangle inked, logical;
    pango_layout_get_pixel_extents(layout.get(), &inked, &logical);
    advance = logical.x + logical.width;
    ink = {inked.x, inked.y, inked.x + inked.width, inked.y + inked.height};
    baselineFromTop = PANGO_PIXELS(pango_layout_get_baseline(layout.get()));
    unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout.get());
}

void TextLine::draw(Canvas& canvas, int left, int baseline, Rgb colour, Box clip) const {
    int top = baseline - baselineFromTop;
    Box mask = {std::max({left + ink.left - INK_MARGIN, clip.left, 0}),
                std::max({top + ink.top - INK_MARGIN, clip.top, 0}),
                std::min({left + ink.right + INK_MARGIN, clip.right, canvas.width()}),
                std::min({top + ink.bottom + INK_MARGIN, clip.bottom, canvas.height()})};
    if (mask.left >= mask.right || mask.top >= mask.bottom)
        return;
    // A line is at most a name's 99 bytes, so its mask stays far inside cairo's 32767 pixels a
    // side: cairo fails it only when memory runs out.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_A8, mask.right - mask.left, mask.bottom - mask.top);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::bad_alloc();
    }
    cairo_t* cairo = cairo_create(surface);
    cairo_move_to(cairo, left - mask.left, top - mask.top);
    pango_cairo_show_layout(cairo, layout.get());
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    canvas.blend(mask.left, mask.top, mask.right - mask.left, mask.bottom - mask.top,
                 cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), colour);
    cairo_surface_destroy(surface);
}

}  // namespace qm
