// An X client for the viewer's tests and benchmark: finds a top-level window by its title and does to it what a user or a
// window manager would (read its pixels, resize, cover and uncover, close), waiting for each step.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Xlib's own header stays out of the tests: its macros (NO_WINDOW, Bool, Status...) clash with others.
struct _XDisplay;
namespace qm {

using WindowId = unsigned long; // an X window id
constexpr WindowId NO_WINDOW = 0;

// A picture read from a window: 0xRRGGBB per pixel, row by row from the top-left corner.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Image& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

class XSession {
public:
    using Timeout = std::chrono::milliseconds;

    // Connects to `display` (":N"); throws std::runtime_error naming it when that fails.
    explicit XSession(const std::string& display);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The first window, anywhere in the tree, whose title is `title`; NO_WINDOW when there is none.
    WindowId find(const std::string& title);
    // Waits until a window of that title exists and is viewable; NO_WINDOW after the timeout.
    WindowId waitForWindow(const std::string& title, Timeout timeout);
    // Moves the window to the screen's top-left corner and waits until it is there. Without a
    // window manager, a window that asks for no position lands partly off the screen, where its
    // pixels cannot be read; this places it as a window manager would.
    bool placeInView(WindowId window, Timeout timeout);

    // The window's whole picture; an empty image when the window is gone.
    Image capture(WindowId window);
    // Polls the picture until it equals `expected` or the timeout passes; returns the last one read.
    Image waitForPicture(WindowId window, const Image& expected, Timeout timeout);
    // Polls the pixel at (x, y) until it has `colour`; false after the timeout.
    bool waitForPixel(WindowId window, int x, int y, uint32_t colour, Timeout timeout);

    // Resizes the window and waits until the server reports the new size.
    bool resize(WindowId window, int width, int height, Timeout timeout);
    // Maps a plain window of `colour` exactly over `window`, above it, and waits until it shows.
    WindowId cover(WindowId window, uint32_t colour, Timeout timeout);
    // Removes a cover, exposing what lay under it.
    void uncover(WindowId coverWindow);
    // Paints a rectangle straight into the window, behind its owner's back.
    void scribble(WindowId window, int x, int y, int width, int height, uint32_t colour);
    // Moves the pointer to (x, y) in the window, as a user's mouse would: the window's owner gets
    // the motion (and the entry) it asked to be told of.
    void movePointer(WindowId window, int x, int y);
    // Asks the window's owner to close it, as a window manager's close button does.
    void close(WindowId window);

private:
    WindowId search(WindowId from, const std::string& title);
    bool viewable(WindowId window);

    _XDisplay* display;
};

}  // namespace qm
