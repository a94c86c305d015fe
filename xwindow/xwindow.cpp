// The tests' own X client, over plain Xlib.
#include "xwindow/xwindow.h"

#include <X11/Xutil.h>

#include <stdexcept>
#include <thread>

namespace qm {

namespace {

// Drives another program's window over one X connection: finds it by title, changes it and reads
// its pixels back. A change with a timeout sends its request, then polls through pollUntil until
// the server reports the wanted state; the others end in XSync, so the server has handled them on
// return. Pixels pass through Layout, which converts between the visual's bit order and 0xRRGGBB.
// The constructor's error handler swallows failed requests, so methods test return values to
// notice a window that is gone.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(2);

// The window under test may vanish at any moment (its program crashed or was closed): a request
// on it then fails, and the caller sees an empty result instead of the process being ended.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// One 8-bit colour channel of a TrueColor pixel, as the visual's mask places it.
struct Channel {
    int shift;

    // The shift is the mask's count of trailing zeros: 0xff00 gives 8 and leaves 0xff. A five-bit
    // mask such as 0xf800 leaves 0x1f and throws, since read and write handle exactly eight bits.
    explicit Channel(unsigned long mask) : shift(__builtin_ctzl(mask)) {
        if ((mask >> shift) != 0xff)
            throw std::runtime_error("the display's visual has no 8-bit colour channels");
    }
    uint32_t read(unsigned long pixel) const { return (pixel >> shift) & 0xff; }
    unsigned long write(uint32_t value) const { return static_cast<unsigned long>(value & 0xff) << shift; }
};

struct Layout {
    Channel red, green, blue;

    Layout(unsigned long redMask, unsigned long greenMask, unsigned long blueMask)
        : red(redMask), green(greenMask), blue(blueMask) {}
    uint32_t colour(unsigned long pixel) const {
        return red.read(pixel) << 16 | green.read(pixel) << 8 | blue.read(pixel);
    }
    // The shifted colour needs no masking here because write keeps only the low eight bits: for
    // 0x123456, colour >> 8 is 0x1234 and green takes 0x34.
    unsigned long pixel(uint32_t colour) const {
        return red.write(colour >> 16) | green.write(colour >> 8) | blue.write(colour);
    }
};

Layout layoutOf(const Visual* visual) { return Layout(visual->red_mask, visual->green_mask, visual->blue_mask); }

// Leaves the XImage to the caller, who must still destroy it.
Image convert(XImage* image) {
    Layout layout(image->red_mask, image->green_mask, image->blue_mask);
    Image result;
    result.width = image->width;
    result.height = image->height;
    result.pixels.reserve(static_cast<size_t>(result.width) * result.height);
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            result.pixels.push_back(layout.colour(XGetPixel(image, x, y)));
    return result;
}

// Tests the condition before the clock, so it runs at least once even with a zero timeout, and a
// state reached during the last sleep still counts.
template <typename Done>
bool pollUntil(XSession::Timeout timeout, Done done) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return true;
}

} // namespace

XSession::XSession(const std::string& name) : display(XOpenDisplay(name.c_str())) {
    if (!display)
        throw std::runtime_error("cannot connect to the X display " + name);
    // Xlib keeps one error handler for the whole process, so this also applies to any other
    // display connection in it.
    XSetErrorHandler(ignoreErrors);
}

XSession::~XSession() { XCloseDisplay(display); }

// Depth first: a child's own title is compared before its subtree is searched, and the first exact
// match ends the loops at every level. A window that vanishes during the walk fails its query and
// counts as having no match.
Window XSession::search(Window from, const std::string& title) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, from, &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; i++) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
        if (found == None)
            found = search(children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

Window XSession::find(const std::string& title) { return search(DefaultRootWindow(display), title); }

bool XSession::viewable(Window window) {
    XWindowAttributes attributes;
    return window != None && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Looks the title up afresh on each poll, since a window may exist before it is mapped; one found
// but still not viewable at the timeout is not returned.
Window XSession::waitForWindow(const std::string& title, Timeout timeout) {
    Window window = None;
    return pollUntil(timeout, [&] { return viewable(window = find(title)); }) ? window : None;
}

bool XSession::placeInView(Window window, Timeout timeout) {
    XMoveWindow(display, window, 0, 0);
    XSync(display, False);
    return pollUntil(timeout, [&] {
        Window child;
        // Starting at -1 keeps a failed request, which leaves these unset, from passing for
        // arrival at 0, 0.
        int left = -1, top = -1;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
        return left == 0 && top == 0;
    });
}

Image XSession::capture(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    // If the window shrinks after its size was read, the request reaches outside it and fails,
    // which gives the empty image too.
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    Image result = convert(image);
    XDestroyImage(image);
    return result;
}

Image XSession::waitForPicture(Window window, const Image& expected, Timeout timeout) {
    Image last;
    pollUntil(timeout, [&] { return (last = capture(window)) == expected; });
    return last;
}

bool XSession::waitForPixel(Window window, int x, int y, uint32_t colour, Timeout timeout) {
    return pollUntil(timeout, [&] {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return false;
        // The converted pixel has zero above its red byte, so `colour` must be plain 0xRRGGBB to
        // match.
        bool painted = convert(image).pixels[0] == colour;
        XDestroyImage(image);
        return painted;
    });
}

bool XSession::resize(Window window, int width, int height, Timeout timeout) {
    XResizeWindow(display, window, width, height);
    XSync(display, False);
    return pollUntil(timeout, [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) && attributes.width == width &&
               attributes.height == height;
    });
}

Window XSession::cover(Window window, uint32_t colour, Timeout timeout) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return None;
    Window root = DefaultRootWindow(display), child;
    int left, top;
    XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
    XSetWindowAttributes settings{};
    // The cover copies the root's visual, which is the default one, so the pixel is built from
    // that. As a background it is painted by the server itself, with no drawing on expose.
    settings.background_pixel = layoutOf(DefaultVisual(display, DefaultScreen(display))).pixel(colour);
    settings.override_redirect = True; // no window manager may move it off the window it covers
    Window coverWindow = XCreateWindow(display, root, left, top, attributes.width, attributes.height, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &settings);
    XMapRaised(display, coverWindow);
    XSync(display, False);
    Image plain{attributes.width, attributes.height,
                std::vector<uint32_t>(static_cast<size_t>(attributes.width) * attributes.height, colour)};
    waitForPicture(coverWindow, plain, timeout);
    return coverWindow;
}

void XSession::uncover(Window coverWindow) {
    XDestroyWindow(display, coverWindow);
    XSync(display, False);
}

void XSession::scribble(Window window, int x, int y, int width, int height, uint32_t colour) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return;
    GC gc = XCreateGC(display, window, 0, nullptr);
    // The pixel follows the window's own visual, which need not be the screen's default.
    XSetForeground(display, gc, layoutOf(attributes.visual).pixel(colour));
    XFillRectangle(display, window, gc, x, y, width, height);
    XFreeGC(display, gc);
    XSync(display, False);
}

void XSession::movePointer(Window window, int x, int y) {
    // With None as the source, the pointer moves wherever it was before, and x and y count from
    // the window's origin.
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
}

void XSession::close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    // It is only a request: this returns without waiting for the window to go.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace qm
