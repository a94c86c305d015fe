// The README's recipe for a sharded search with GNU parallel, taken from the README as it is
// written and run with the real parallel on this host (":"), over a small range: stopped part-way
// as Ctrl-C stops it, then run again to resume, it must give exactly the lines of one search of
// the whole range.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

const std::string FENCE = "```";

// The README's block of shell that runs parallel.
std::string recipe() {
    std::string readme = readFile(README);
    size_t at = readme.find(FENCE + "sh\nseq 0 4095 | parallel");
    EXPECT_NE(at, std::string::npos) << "the README has no recipe for parallel";
    size_t start = readme.find('\n', at) + 1;
    return readme.substr(start, readme.find(FENCE, start) - start);
}

struct Substitution {
    std::string written, run;
};

// Only what ties the recipe to hosts of its own, and its size: 12 shards of 10,000 seeds from
// -60,000 instead of 4096 of 2^20 from the bottom of the signed range.
constexpr long long FIRST = -60000, SHARD = 10000, SHARDS = 12;

std::string substituted(std::string text, const GameDir& game) {
    const Substitution substitutions[] = {
        {"-S host1,host2,host3", "-S :"},
        {"/srv/quillonmarsh/game", game.path()},
        {"../build/worldtool/worldtool", WORLDTOOL},
        {"4095", std::to_string(SHARDS - 1)},
        {"-2147483648", std::to_string(FIRST)},
        {"1048576", std::to_string(SHARD)},
        {"1048575", std::to_string(SHARD - 1)},
    };
    for (const Substitution& s : substitutions) {
        EXPECT_NE(text.find(s.written), std::string::npos) << "the recipe no longer says " << s.written << ":\n" << text;
        for (size_t at; (at = text.find(s.written)) != std::string::npos;)
            text.replace(at, s.written.size(), s.run);
    }
    return text;
}

int finishedShards(const GameDir& work) {
    if (!work.exists("shards.log"))
        return 0;
    return static_cast<int>(linesOf(work.read("shards.log")).size()) - 1; // below its heading
}

TEST(ParallelRecipe, StoppedAndResumedGivesTheLinesOfOneSearchOfTheWholeRange) {
    GameDir game, work(GameDir::EMPTY);
    std::string script = substituted(recipe(), game);
    Command command({"/bin/bash", "-c", script}, work.path());
    command.ownGroup = true;
    {
        Process first(command);
        waitUntil([&] { return finishedShards(work) >= 1; }, 60);
        first.killGroup(SIGINT);
        Outcome stopped = first.wait();
        EXPECT_NE(stopped.exitCode, 0) << stopped.err;
    }
    int done = finishedShards(work);
    ASSERT_GE(done, 1);
    ASSERT_LT(done, SHARDS) << "the stop came after the last shard";
    EXPECT_FALSE(work.exists("matches.jsonl")) << "joined only once every shard is done";

    Outcome resumed = run(command);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(finishedShards(work), SHARDS);
    Outcome whole = worldtool(game, {"find", "--lakes", "3", "--trees", "4", "--json", "--from", std::to_string(FIRST),
                                     "--to", std::to_string(FIRST + SHARDS * SHARD - 1)});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_FALSE(whole.out.empty()) << "the range holds matches";
    EXPECT_EQ(work.read("matches.jsonl"), whole.out);
}

} // namespace
