// The window at other sizes and after being hidden: cells keep their 15 pixels and their place
// from the top-left corner, nothing accumulates over resizes, and uncovering repaints the picture.
#include "tests/client/viewer.h"

#include <thread>

namespace {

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
    struct Size {
        int width, height;
    };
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

    // Paint over part of the window behind the client's back: without an event it stays. A paint
    // the client still owed for the exposures of its start may wipe a first patch; a client that
    // repaints on its own wipes every one.
    constexpr uint32_t SCRIBBLE = 0x00FFFF;
    constexpr int ATTEMPTS = 5;
    bool kept = false;
    for (int attempt = 0; attempt < ATTEMPTS && !kept; attempt++) {
        x.scribble(window, 30, 40, 100, 60, SCRIBBLE);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Image scribbled = x.capture(window);
        ASSERT_EQ(scribbled.width, WINDOW_SIDE);
        kept = scribbled.at(30, 40) == SCRIBBLE && scribbled.at(129, 99) == SCRIBBLE;
    }
    ASSERT_TRUE(kept) << "the window repainted itself, without any event, each of " << ATTEMPTS << " times";

    // Uncovered, the window would keep the cover's colour, or get the scribble back from a saved
    // copy, unless the client painted it afresh.
    WindowId cover = x.cover(window, UNPAINTED, PICTURE_TIMEOUT);
    ASSERT_NE(cover, NO_WINDOW);
    x.uncover(cover);
    expectPicture(window, whole, "after uncovering");
}

} // namespace
