// The viewer test fixture.
#include "tests/client/viewer.h"
#include "tests/support/loglines.h"
#include "tests/support/maptext.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/syscall.h>

namespace qm {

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

std::string clientSanitizerOptions() {
    std::string options = envOr("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + options + (options.empty() ? "" : ":") + "detect_leaks=0:verify_asan_link_order=0";
}

std::string startUpLog() {
    return startUpLines("CLIENT") + clientLine("Loading Map") + clientLine("Starting Graphics");
}

void ViewerTest::writeWorld(const std::string& nodelist, const std::string& map) {
    dir.write("builtin/init.lua", "-- leaves the test's node list as it is\n");
    dir.write("tmp/nodelist", nodelist);
    dir.write("world/map", map);
}

Command ViewerTest::clientCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
    Command command({CLIENT_BINARY}, dir.path());
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.env = env;
    command.env.push_back(clientSanitizerOptions());
    bool ownDisplay =
        std::none_of(env.begin(), env.end(), [](const std::string& entry) { return entry.rfind("DISPLAY=", 0) == 0; });
    if (ownDisplay)
        command.env.push_back("DISPLAY=" + xvfb.display());
    return command;
}

WindowId ViewerTest::startClientStoppedAtItsEventLoop() {
    client = std::make_unique<Process>(clientCommand({}, {std::string("LD_PRELOAD=") + EVENT_LOOP_SHIM}));
    if (!waitUntilStopped(client->pid()))
        return NO_WINDOW;
    return x.waitForWindow(WINDOW_TITLE, WINDOW_TIMEOUT);
}

namespace {

// What /proc tells of one of the client's threads: its state letter and its voluntary sleeps.
struct ThreadStatus {
    char state = '?';
    long sleeps = -1;
};

ThreadStatus threadStatus(const std::string& task) {
    ThreadStatus status;
    std::ifstream file(task + "/status");
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "State:")
            fields >> status.state;
        else if (key == "voluntary_ctxt_switches:")
            fields >> status.sleeps;
    }
    return status;
}

// The system calls in which GLUT's event loop waits for the display's next event.
bool isEventWait(long call) {
#ifdef SYS_select
    if (call == SYS_select)
        return true;
#endif
    return call == SYS_pselect6;
}

} // namespace

EventWait ViewerTest::clientEventWait() const {
    // The main thread's status on both sides of the system call it is in, so that one sleep is seen
    // whole: asleep before and after, the same sleep, in the loop's wait. A thread that an event
    // has woken is runnable, not asleep, so a sleep in the wait means there is no event to handle.
    std::string task = "/proc/" + std::to_string(client->pid()) + "/task/" + std::to_string(client->pid());
    ThreadStatus before = threadStatus(task);
    long call = -1; // stays so while the thread runs: the file then reads "running"
    std::ifstream(task + "/syscall") >> call;
    ThreadStatus after = threadStatus(task);
    EventWait wait;
    wait.sleeps = after.sleeps;
    wait.waiting = before.state == 'S' && after.state == 'S' && before.sleeps == after.sleeps && isEventWait(call);
    return wait;
}

bool ViewerTest::waitUntilWaitingForEvents(long sleeps) const {
    return waitUntil([&] {
        EventWait now = clientEventWait();
        return now.waiting && now.sleeps > sleeps;
    });
}

WindowId ViewerTest::startClient(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
    client = std::make_unique<Process>(clientCommand(arguments, env));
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

}  // namespace qm
