// A draw source for generation tests: plays a fixed script of draws, optionally followed by a
// pattern repeated for ever, and counts every draw the generation takes.
#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

namespace qm {

class Map;
class Registry;

// Thrown when a generation wants a draw the script does not have; the test has already failed.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the generation drew past the end of its script") {}
};

class ScriptedDraws {
public:
    // Plays `script` once; one draw more fails the test and throws ScriptExhausted.
    explicit ScriptedDraws(std::vector<int> script) : script(std::move(script)) {}
    // Plays `script`, then `pattern` over and over, up to `limit` draws in all: a generation that
    // wants more is taken for one that never ends.
    ScriptedDraws(std::vector<int> script, std::vector<int> pattern, long limit)
        : script(std::move(script)), pattern(std::move(pattern)), limit(limit) {}

    int operator()();

    // The draws taken so far.
    long count() const { return taken; }

private:
    std::vector<int> script;
    std::vector<int> pattern;
    long limit = 0;
    long taken = 0;
};

// Runs the generator on `draws`, in nodes of `registry`; false when it drew past the script, which
// has failed the test.
bool generate(const Registry& registry, Map& map, ScriptedDraws& draws);

}  // namespace qm
