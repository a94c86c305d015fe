// A test of the real viewer on a private display: its own Xvfb, a game directory, the client
// started in it, and the client's window found by its title.
#pragma once

#include "tests/support/gamedir.h"
#include "tests/support/loglines.h"
#include "tests/support/maptext.h"
#include "tests/client/picture.h"
#include "tests/support/process.h"
#include "tests/client/xvfb.h"
#include "xwindow/xwindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

constexpr const char* WINDOW_TITLE = "Quillonmarsh";
constexpr int WINDOW_SIDE = 750;
const XSession::Timeout WINDOW_TIMEOUT{20000};
const XSession::Timeout PICTURE_TIMEOUT{10000};
const int CLOSE_TIMEOUT_SECONDS = 10;
constexpr uint32_t UNPAINTED = 0xFF00FF; // a colour no test's picture holds

// A cell that no token of the map file reached: it holds no node and the background shows.
constexpr int NO_NODE = -1;

// Nine nodes whose colours exercise every bit of every channel; FF8000 must read back as 255, 128, 0.
extern const std::string FIXTURE_NODES;

// Fixture maps over those nodes. Neighbouring cells always differ, so every square's edges show.
int patternWithUnknown(int x, int y); // ids 0 to 9, the unknown node among them
int knownPattern(int x, int y);       // ids 1 to 9: no cell is black


// The environment entry every run of the client gets, for a sanitized build. The GL driver is
// unloaded at exit with its allocations, which the leak check can then no longer tell from ours
// (the viewer itself frees nothing by design and keeps all it allocates reachable); and a test's
// shim, preloaded, comes before the sanitizer's runtime.
std::string clientSanitizerOptions();

// The plain lines of a run up to the window, in order.
std::string startUpLog();

// Where a client's main thread is: asleep in GLUT's wait for the next event, with nothing left to
// handle, or not; and how many times it has gone to sleep so far.
struct EventWait {
    bool waiting = false;
    long sleeps = 0;
};

class ViewerTest : public ::testing::Test {
protected:
    Xvfb xvfb;
    XSession x{xvfb.display()};
    GameDir dir;
    std::unique_ptr<Process> client;

    // A node list of the test's own in place of the mod script's, and a map file of known content.
    void writeWorld(const std::string& nodelist, const std::string& map);

    // The client in the game directory, on this display unless `env` names another.
    Command clientCommand(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& env = {});
    // Starts it and waits for its window, painted; NO_WINDOW when no window appears.
    WindowId startClient(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& env = {});
    // Starts it stopped as its event loop begins: its window made and mapped, no event handled.
    // Returns the window, or NO_WINDOW when it never stopped there or its window never appeared.
    WindowId startClientStoppedAtItsEventLoop();

    // Where the client's main thread is now (see EventWait).
    EventWait clientEventWait() const;
    // Waits until the client waits for its next event, having gone to sleep more than `sleeps`
    // times (after something woke it); false after the timeout.
    bool waitUntilWaitingForEvents(long sleeps = -1) const;

    // The colour of every cell of a map drawn by id(x, y) (a node id, or NO_NODE) under a node list.
    static CellColours cellColours(const std::string& nodelist, const std::function<int(int x, int y)>& id);

    // Closes the window as a window manager would, expects the client to end cleanly, and
    // returns what it wrote.
    Outcome expectCleanClose(WindowId window);

    // Waits for the window to show `expected`; fails the test, saying where it differs, if it never does.
    void expectPicture(WindowId window, const Image& expected, const std::string& when);
};

}  // namespace qm
