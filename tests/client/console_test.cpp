// The viewer's console and its ends: the start-up lines in order under "CLIENT", the whole
// command line handed to GLUT, no display, and a map file that cannot be read.
#include "tests/client/viewer.h"

#include <filesystem>

namespace qm {

namespace {

std::string plainMap() {
    return mapText([](int x, int y) { return std::to_string(knownPattern(x, y) % 10); });
}

TEST_F(ViewerTest, LogsItsStartUpInOrderAndNothingWhileOpenOrWhenClosed) {
    const std::string map = plainMap();
    dir.write("world/map", map);
    dir.write("world/seed", "12345");
    WindowId window = startClient();
    ASSERT_NE(window, NO_WINDOW) << client->outputSoFar();
    EXPECT_EQ(client->outputSoFar(), startUpLog()) << "while the window is open";

    Outcome outcome = expectCleanClose(window);
    EXPECT_EQ(outcome.out, startUpLog());
    EXPECT_EQ(dir.read("world/map"), map) << "the viewer only reads the map file";
    EXPECT_EQ(dir.read("world/seed"), "12345") << "the viewer leaves the seed file alone";
}

TEST_F(ViewerTest, HandsItsWholeCommandLineToGlut) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {"GLUT's -display option names the display", {"-display", xvfb.display()}, {"DISPLAY="}},
        {"words GLUT does not know are ignored", {"some", "words", "--size=3"}, {}},
    };
    dir.write("world/map", plainMap());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowId window = startClient(c.arguments, c.env);
        ASSERT_NE(window, NO_WINDOW) << client->outputSoFar();
        expectPicture(
            window,
            picture(cellColours(dir.read("tmp/nodelist"), [](int x, int y) { return knownPattern(x, y) % 10; }),
                    WINDOW_SIDE, WINDOW_SIDE),
            c.what);
        expectCleanClose(window);
    }
}

// A run without any display: nothing can show, so no Xvfb is started.
Command withoutDisplay(const GameDir& dir) {
    Command command({CLIENT_BINARY}, dir.path());
    command.env = {"DISPLAY=", clientSanitizerOptions()};
    return command;
}

// A display that no X server here serves, past `after`: no socket of its number.
int displayNobodyServes(int after) {
    for (int number = after + 1;; number++)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            return number;
}

struct NoDisplay {
    const char* name;
    std::vector<std::string> env;       // DISPLAY as the client finds it
    std::vector<std::string> arguments; // GLUT's -display, which names the display instead
    bool unsetDisplay;                  // DISPLAY not in its environment at all
    std::string line;                   // the one error line
};

// In these, %e stands for a display nobody serves, and %o for another.
const NoDisplay NO_DISPLAYS[] = {
    {"DisplayUnset", {}, {}, true, "cannot open a display: DISPLAY is not set"},
    {"DisplayEmpty", {"DISPLAY="}, {}, false, "cannot open a display: DISPLAY is not set"},
    {"NoServerAtTheDisplay", {"DISPLAY=%e"}, {}, false, "cannot open the display %e"},
    {"NoServerAtTheDisplayOption", {"DISPLAY="}, {"-display", "%o"}, false, "cannot open the display %o"},
    {"TheLastOptionNamesTheDisplay", {"DISPLAY=%e"}, {"-display", "%e", "-display", "%o"}, false,
     "cannot open the display %o"},
};

class ClientWithoutADisplay : public testing::TestWithParam<NoDisplay> {};

TEST_P(ClientWithoutADisplay, LogsOneErrorLineNamingItAfterStartingGraphicsAndEndsWithStatusOne) {
    const NoDisplay& c = GetParam();
    int inEnvironment = displayNobodyServes(3999);
    int inOption = displayNobodyServes(inEnvironment);
    auto put = [&](std::string text) {
        for (auto [mark, number] : {std::pair{"%e", inEnvironment}, {"%o", inOption}})
            if (size_t at = text.find(mark); at != std::string::npos)
                text.replace(at, 2, ":" + std::to_string(number));
        return text;
    };
    GameDir dir;
    dir.write("world/map", plainMap());
    std::vector<std::string> argv;
    if (c.unsetDisplay)
        argv = {onPath("env", "coreutils"), "-u", "DISPLAY"};
    argv.push_back(CLIENT_BINARY);
    for (const std::string& argument : c.arguments)
        argv.push_back(put(argument));
    Command command(argv, dir.path());
    for (const std::string& entry : c.env)
        command.env.push_back(put(entry));
    command.env.push_back(clientSanitizerOptions());
    Outcome outcome = run(command);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, startUpLog() + clientLine(put(c.line), 2));
    EXPECT_EQ(outcome.err, "") << "nothing of GLUT's own";
}

INSTANTIATE_TEST_SUITE_P(Client, ClientWithoutADisplay, testing::ValuesIn(NO_DISPLAYS),
                         [](const testing::TestParamInfo<NoDisplay>& info) { return std::string(info.param.name); });

struct MissingMap {
    const char* name;
    void (*prepare)(const GameDir&);
    const char* line; // the one error line
};

// A file that is not there yet is the server's to make; a directory in its place is not.
const char* const NOT_YET = "cannot read world/map: No such file or directory "
                            "(run server in the game directory first to generate a world)";

const MissingMap MISSING_MAPS[] = {
    {"NoWorldDirectory", [](const GameDir& dir) { std::filesystem::remove_all(dir / "world"); }, NOT_YET},
    {"NoMapFileInIt", [](const GameDir&) {}, NOT_YET},
    {"ADirectoryInTheMapFilesPlace", [](const GameDir& dir) { std::filesystem::create_directory(dir / "world/map"); },
     "cannot read world/map: Is a directory"},
};

class ClientWithoutMap : public testing::TestWithParam<MissingMap> {};

TEST_P(ClientWithoutMap, LogsOneErrorLineAndEndsWithStatusOneBeforeAnyGlutCall) {
    GameDir dir;
    GetParam().prepare(dir);
    // Without a display any GLUT call would complain on standard error: its silence shows none was made.
    Outcome outcome = run(withoutDisplay(dir));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "");
    std::string lines = startUpLog();
    lines = lines.substr(0, lines.find(clientLine("Starting Graphics")));
    EXPECT_EQ(outcome.out, lines + clientLine(GetParam().line, 2));
}

INSTANTIATE_TEST_SUITE_P(Client, ClientWithoutMap, testing::ValuesIn(MISSING_MAPS),
                         [](const testing::TestParamInfo<MissingMap>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace qm
