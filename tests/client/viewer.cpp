// The viewer test fixture.
#include "tests/client/viewer.h"
#include "tests/support/loglines.h"
#include "tests/support/maptext.h"

#include <algorithm>

const std::string FIXTURE_NODES = "fixture:orange #FF8000\n"
                                  "fixture:mint #00FF80\n"
                                  "fixture:violet #8000FF\n"
                                  "fixture:white #FFFFFF\n"
                                  "fixture:nearblack #010203\n"
                                  "fixture:grey #7F7F7F\n"
                                  "fixture:pale #C0FFEE\n"
                                  "fixture:navy #123456\n"
                                  "fixture:tan #FEDCBA\n";

int patternWithUnknown(int x, int y) { return (3 * x + 7 * y + 1) % 10; }

int knownPattern(int x, int y) { return 1 + (3 * x + 7 * y) % 9; }

std::string withoutLeakCheck() {
    std::string options = envOr("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + options + (options.empty() ? "" : ":") + "detect_leaks=0";
}

std::string startUpLog() {
    return startUpLines("CLIENT") + clientLine("Loading Map") + clientLine("Starting Graphics");
}

void ViewerTest::writeWorld(const std::string& nodelist, const std::string& map) {
    dir.write("builtin/init.lua", "-- leaves the test's node list as it is\n");
    dir.write("tmp/nodelist", nodelist);
    dir.write("world/map", map);
}

WindowId ViewerTest::startClient(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
    Command command({CLIENT_BINARY}, dir.path());
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.env = env;
    command.env.push_back(withoutLeakCheck());
    bool ownDisplay =
        std::none_of(env.begin(), env.end(), [](const std::string& entry) { return entry.rfind("DISPLAY=", 0) == 0; });
    if (ownDisplay)
        command.env.push_back("DISPLAY=" + xvfb.display());
    client = std::make_unique<Process>(command);
    WindowId window = x.waitForWindow(WINDOW_TITLE, WINDOW_TIMEOUT);
    if (window == NO_WINDOW || !x.placeInView(window, PICTURE_TIMEOUT))
        return NO_WINDOW;
    // The window keeps whatever lay over it until its owner paints (it has no background of its
    // own): after this, any picture read from it is one the client painted.
    x.uncover(x.cover(window, UNPAINTED, PICTURE_TIMEOUT));
    return window;
}

CellColours ViewerTest::cellColours(const std::string& nodelist, const std::function<int(int x, int y)>& id) {
    std::vector<uint32_t> colours = nodeColours(nodelist);
    CellColours cells;
    for (int cx = 0; cx < CELLS; cx++)
        for (int cy = 0; cy < CELLS; cy++)
            cells[cx][cy] = id(cx, cy) == NO_NODE ? BACKGROUND : colours.at(id(cx, cy));
    return cells;
}

void ViewerTest::expectPicture(WindowId window, const Image& expected, const std::string& when) {
    Image shown = x.waitForPicture(window, expected, PICTURE_TIMEOUT);
    EXPECT_EQ(differences(shown, expected), "") << when;
}

Outcome ViewerTest::expectCleanClose(WindowId window) {
    x.close(window);
    Outcome outcome = client->wait(CLOSE_TIMEOUT_SECONDS);
    EXPECT_EQ(outcome.signal, 0) << "the client was ended by a signal";
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return outcome;
}
