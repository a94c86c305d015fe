// The canvas and the libpng writer, which writes into a string so that the file can then be
// replaced as a whole.
#include "worldtool/canvas.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <png.h>

namespace qm {

// Three bytes a pixel, row after row with no padding between them. The width is widened to size_t
// first so that the product is not worked out in int.
Canvas::Canvas(int width, int height)
    : w(width), h(height), pixels(static_cast<size_t>(width) * height * 3, 0) {}

void Canvas::fill(int left, int top, int width, int height, Rgb colour) {
    int x0 = std::max(left, 0), x1 = std::min(left + width, w);
    int y0 = std::max(top, 0), y1 = std::min(top + height, h);
    for (int y = y0; y < y1; y++) {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x0) * 3];
        for (int x = x0; x < x1; x++) {
            *p++ = colour.red;
            *p++ = colour.green;
            *p++ = colour.blue;
        }
    }
}

namespace {

// Weighted mean of the two, where adding 127 rounds to the nearest instead of down. Share 0 gives
// back `under` exactly and 255 gives `over`; white over black at 128 gives (255 * 128 + 127) / 255
// = 128.
uint8_t mix(uint8_t under, uint8_t over, unsigned share) {
    return static_cast<uint8_t>((under * (255 - share) + over * share + 127) / 255);
}

} // namespace

void Canvas::blend(int left, int top, int width, int height, const uint8_t* coverage, int stride, Rgb colour) {
    int x0 = std::max(left, 0), x1 = std::min(left + width, w);
    int y0 = std::max(top, 0), y1 = std::min(top + height, h);
    for (int y = y0; y < y1; y++) {
        // Coverage is indexed from the uncut rectangle, so what the canvas cuts off must be
        // skipped here too: with left at -3 the first pixel drawn takes the fourth value of its
        // row.
        const uint8_t* share = coverage + static_cast<ptrdiff_t>(y - top) * stride + (x0 - left);
        uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x0) * 3];
        for (int x = x0; x < x1; x++, share++, p += 3) {
            p[0] = mix(p[0], colour.red, *share);
            p[1] = mix(p[1], colour.green, *share);
            p[2] = mix(p[2], colour.blue, *share);
        }
    }
}

namespace {

// What libpng's callbacks need to reach, handed to them as a plain pointer; it must outlive the
// writer.
struct Target {
    std::string* png;
    std::string* error;
};

void append(png_structp writer, png_bytep data, png_size_t length) {
    static_cast<Target*>(png_get_io_ptr(writer))->png->append(reinterpret_cast<const char*>(data), length);
}

// libpng requires that an error handler does not return. The message is copied out first, then the
// jump lands in encodePng's setjmp branch.
void onError(png_structp writer, png_const_charp message) {
    *static_cast<Target*>(png_get_error_ptr(writer))->error = message;
    png_longjmp(writer, 1);
}

// Replaces libpng's default handler, which prints warnings to standard error.
void onWarning(png_structp, png_const_charp) {}

} // namespace

bool encodePng(const Canvas& canvas, std::string& png, std::string& error) {
    Target target{&png, &error};
    png.clear();
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, onError, onWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        error = "out of memory";
        return false;
    }
    // Built before setjmp, because a jump back over a vector made after it would skip its
    // destructor.
    std::vector<png_bytep> rows(canvas.height());
    for (int y = 0; y < canvas.height(); y++)
        rows[y] = const_cast<png_bytep>(canvas.row(y));
    // Returns 0 at first and 1 when onError jumps back here. By then `error` is set, and `png` may
    // hold part of a picture.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, &target, append, nullptr);
    png_set_IHDR(writer, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

}  // namespace qm
