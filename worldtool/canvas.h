// An RGB picture in memory: filled rectangles, text laid over it by its coverage, and its PNG
// encoding through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

class Canvas {
public:
    // Black, like the viewer's background.
    Canvas(int width, int height);

    // Fills the rectangle, cut to the canvas.
    void fill(int left, int top, int width, int height, Rgb colour);
    // Lays `colour` over the rectangle, each pixel by the share of it that `coverage` gives (0
    // none, 255 all), a row of coverage every `stride` bytes; cut to the canvas.
    void blend(int left, int top, int width, int height, const uint8_t* coverage, int stride, Rgb colour);

    int width() const { return w; }
    int height() const { return h; }
    const uint8_t* row(int y) const { return &pixels[static_cast<size_t>(y) * w * 3]; }

private:
    int w, h;
    std::vector<uint8_t> pixels;
};

// Encodes the canvas as an 8-bit RGB PNG with libpng's default compression and filtering.
// Returns false, with libpng's reason in `error`, when libpng fails.
bool encodePng(const Canvas& canvas, std::string& png, std::string& error);

}  // namespace qm
