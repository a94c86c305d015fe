// A build configured without the world page, where em++ is missing or the page is turned off:
// configuring says so in one line when em++ is missing, worldtool builds all the same, its page
// command says in one ERROR line that this build has no page, and neither the browser tests nor the
// WebAssembly test are registered. Configured and built from this checkout in a scratch directory,
// with the same CMake and generator as the build running the test.
#include "tests/support/gamedir.h"
#include "tests/support/loglines.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qm {

namespace {

// A configure and a build of the programs' libraries on a busy machine, with room to spare.
constexpr int BUILD_SECONDS = 1200;
const char* const NO_PAGE = "page: this worldtool was built without the world page";
const char* const RESET = "\x1b[0m"; // where a log line's message ends

size_t lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Configures a build of this checkout in `build` with `options`.
Outcome configure(const std::string& build, const std::vector<std::string>& options) {
    std::vector<std::string> argv = {CMAKE_COMMAND, "-S", PROJECT_SOURCE_DIR,        "-B",
                                     build,         "-G", CMAKE_GENERATOR, "-DCMAKE_BUILD_TYPE=Debug"};
    argv.insert(argv.end(), options.begin(), options.end());
    return run(Command(argv), BUILD_SECONDS);
}

// Checks that the build configured in `build` registers the other suites, but neither the
// browser tests nor the WebAssembly lanes' test.
void expectNoPageTests(const std::string& build) {
    Outcome listed = run(Command({CTEST_COMMAND, "--test-dir", build, "-N"}));
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("core_tests"), std::string::npos) << "the other suites are there: " << listed.out;
    EXPECT_EQ(listed.out.find("page."), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("simd128"), std::string::npos) << listed.out;
    Outcome browser = run(Command({CTEST_COMMAND, "--test-dir", build, "-N", "-L", "browser"}));
    EXPECT_NE(browser.out.find("Total Tests: 0"), std::string::npos) << browser.out;
}

// Where em++ is missing, configuring goes on without the page and says so in one line. An empty
// EMXX stands for the missing program: find_program keeps a value given it and searches no more.
TEST(BuildWithoutPage, WhereEmxxIsMissingConfiguringSaysSoInOneLineAndGoesOn) {
    GameDir scratch(GameDir::EMPTY);
    const std::string build = scratch / "build";
    Outcome configured = configure(build, {"-DEMXX="});
    ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
    EXPECT_EQ(configured.err,
              "em++ not found: building without the world page (apt-get install emscripten to have it)\n");
    expectNoPageTests(build);
}

TEST(BuildWithoutPage, WorldtoolSaysItHasNoPageAndNoPageTestIsRegistered) {
    GameDir scratch(GameDir::EMPTY);
    const std::string build = scratch / "build";
    Outcome configured = configure(build, {"-DQUILLONMARSH_PAGE=OFF"});
    ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
    EXPECT_EQ(configured.err, "") << "the page turned off needs no notice";
    expectNoPageTests(build);

    Outcome built = run(Command({CMAKE_COMMAND, "--build", build, "--target", "worldtool", "-j", "2"}), BUILD_SECONDS);
    ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
    EXPECT_EQ(built.out.find("WebAssembly"), std::string::npos) << "nothing compiled with em++: " << built.out;

    const std::string worldtool = build + "/worldtool/worldtool";
    GameDir game;
    Outcome page = run(Command({worldtool, "page"}, game.path()));
    EXPECT_EQ(page.exitCode, 2);
    EXPECT_EQ(page.out, "");
    EXPECT_EQ(lineCount(page.err), 1u) << "one line, before start-up: " << page.err;
    const std::string errorLine = worldtoolLine(NO_PAGE, 2);
    EXPECT_EQ(page.err.rfind(errorLine.substr(0, errorLine.find(RESET)), 0), 0u) << page.err;
    EXPECT_FALSE(game.exists("world/world.html"));
    EXPECT_FALSE(game.exists("tmp/nodelist")) << "the mod script did not run";

    Outcome help = run(Command({worldtool, "page", "--help"}, game.path()));
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: worldtool page", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("built without it"), std::string::npos) << help.out;

    Outcome generate = run(Command({worldtool, "generate", "--seed", "1400"}, game.path()));
    EXPECT_EQ(generate.exitCode, 0) << "the other commands work as ever: " << generate.err;
    EXPECT_TRUE(game.exists("world/map"));
}

} // namespace

}  // namespace qm
