// The window at other sizes and after being hidden: cells keep their 15 pixels and their place
// from the top-left corner, also when the window is resized before its first paint, nothing
// accumulates over resizes, and uncovering repaints the picture while nothing else does.
#include "tests/client/viewer.h"

#include <csignal>

namespace qm {

namespace {

struct Size {
    int width, height;
};

class ShownMapTest : public ViewerTest {
protected:
    void SetUp() override {
        writeWorld(FIXTURE_NODES, mapText([](int x, int y) { return std::to_string(knownPattern(x, y)); }));
        window = startClient();
        ASSERT_NE(window, NO_WINDOW) << "no window appeared; the client wrote:\n" << client->outputSoFar();
    }

    void resizeTo(int width, int height) {
        ASSERT_TRUE(x.resize(window, width, height, PICTURE_TIMEOUT))
            << "the window never became " << width << "x" << height;
    }

    std::string sizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

    CellColours cells = cellColours(FIXTURE_NODES, knownPattern);
    WindowId window = NO_WINDOW;
};

TEST_F(ShownMapTest, At1000By600AllColumnsShowThenABlackBandAndRowsUpTo39) {
    resizeTo(1000, 600);
    expectPicture(window, picture(cells, 1000, 600), "at 1000 x 600");

    Image shown = x.capture(window);
    ASSERT_EQ(shown.width, 1000);
    ASSERT_EQ(shown.height, 600);
    EXPECT_EQ(hex(shown.at(749, 599)), hex(cells[49][39])) << "the bottom-right pixel of the grid is cell (49, 39)";
    for (int px = 750; px < 1000; px++)
        for (int py = 0; py < 600; py++)
            ASSERT_EQ(shown.at(px, py), BACKGROUND) << "the band right of the grid at (" << px << ", " << py << ")";
}

TEST_F(ShownMapTest, EachOfSeveralResizesShowsOnlyTheCurrentSizesMapping) {
    const Size sizes[] = {{1000, 600}, {400, 300}, {1280, 1000}, {600, 900}, {90, 45}, {751, 749}, {750, 750}};
    for (const Size& size : sizes) {
        resizeTo(size.width, size.height);
        expectPicture(window, picture(cells, size.width, size.height), "at " + sizeName(size.width, size.height));
    }

    // The same sizes again in a burst, each taking effect before the window has painted the last.
    for (const Size& size : sizes)
        resizeTo(size.width, size.height);
    resizeTo(1100, 700);
    expectPicture(window, picture(cells, 1100, 700), "at 1100 x 700 after a burst of resizes");
}

TEST_F(ShownMapTest, UncoveringRepaintsTheIdenticalPictureAndNothingElseRepaints) {
    const Image whole = picture(cells, WINDOW_SIDE, WINDOW_SIDE);
    expectPicture(window, whole, "before covering");
    // Every event of its start handled, every paint it owed made: a client that paints on its own
    // never gets here, and one that does not, paints again only for an event.
    ASSERT_TRUE(waitUntilWaitingForEvents()) << "the client never waited for an event: it paints on its own";

    // Paint over part of the window behind the client's back: without an exposure it stays, also
    // once the client has handled an event that asks for no paint, the pointer moving over it.
    constexpr uint32_t SCRIBBLE = 0x00FFFF;
    long sleeps = clientEventWait().sleeps;
    x.scribble(window, 30, 40, 100, 60, SCRIBBLE);
    x.movePointer(window, 5, 5);
    ASSERT_TRUE(waitUntilWaitingForEvents(sleeps)) << "the client never handled the pointer's motion";
    Image scribbled = x.capture(window);
    ASSERT_EQ(scribbled.width, WINDOW_SIDE);
    EXPECT_EQ(hex(scribbled.at(30, 40)), hex(SCRIBBLE)) << "the window repainted itself without an exposure";
    EXPECT_EQ(hex(scribbled.at(129, 99)), hex(SCRIBBLE)) << "the window repainted itself without an exposure";

    // Uncovered, the window would keep the cover's colour, or get the scribble back from a saved
    // copy, unless the client painted it afresh.
    WindowId cover = x.cover(window, UNPAINTED, PICTURE_TIMEOUT);
    ASSERT_NE(cover, NO_WINDOW);
    x.uncover(cover);
    expectPicture(window, whole, "after uncovering");
}

// Resized before it paints at all, as a window manager may resize a window it maps, the window's
// first picture is already the new size's: cells from the top-left corner, nothing shifted.
class ResizedBeforeItsFirstPaint : public ViewerTest, public testing::WithParamInterface<Size> {};

TEST_P(ResizedBeforeItsFirstPaint, ShowsThatSizesPictureFromTheTopLeftCorner) {
    const Size size = GetParam();
    writeWorld(FIXTURE_NODES, mapText([](int x, int y) { return std::to_string(knownPattern(x, y)); }));
    WindowId window = startClientStoppedAtItsEventLoop();
    ASSERT_NE(window, NO_WINDOW) << "the client never stopped with its window made; it wrote:\n"
                                 << client->outputSoFar();
    ASSERT_TRUE(x.placeInView(window, PICTURE_TIMEOUT));
    ASSERT_TRUE(x.resize(window, size.width, size.height, PICTURE_TIMEOUT));
    client->kill(SIGCONT);
    expectPicture(window, picture(cellColours(FIXTURE_NODES, knownPattern), size.width, size.height),
                  "resized to " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                      " before the first paint");
}

// Wider and lower, smaller, narrower and higher than the window was made.
const Size EARLY_SIZES[] = {{1000, 600}, {400, 300}, {600, 900}};

INSTANTIATE_TEST_SUITE_P(Client, ResizedBeforeItsFirstPaint, testing::ValuesIn(EARLY_SIZES),
                         [](const testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace

}  // namespace qm
