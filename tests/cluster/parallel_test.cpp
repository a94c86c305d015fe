// The GNU parallel recipe of docs/many-machines.md, run as written with the real parallel on local
// slots: 16 shards, one of them stopped by SIGTERM mid-run, then the same lines run again. The
// rerun runs only that shard, which resumes from its checkpoint, and the merged output is exactly
// one search of the whole range.
#include "tests/cluster/recipe.h"

#include "tests/support/gamedir.h"
#include "tests/support/process.h"
#include "tests/worldtool/searchspeed.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

namespace qm {

namespace {

constexpr int SHARDS = 16;
constexpr int STOPPED = 5;
constexpr double SHARD_SECONDS = 0.5; // on one thread: long enough to stop one mid-run
constexpr double SEARCHED_SECONDS = 0.05; // the search's time before it is stopped

int occurrences(const std::string& text, const std::string& word) {
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        count++;
    return count;
}

// The job log's exit value for the job whose command holds `what`.
std::string exitValue(const std::string& joblog, const std::string& what) {
    std::istringstream lines(joblog);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(what) == std::string::npos)
            continue;
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');)
            fields.push_back(field);
        return fields.size() > 6 ? fields[6] : "";
    }
    return "";
}

TEST(ParallelRecipe, AShardStoppedMidRunIsResumedAndTheMergeIsOneSearch) {
    GameDir dir;
    Criteria twoLakes;
    twoLakes[Criterion::LAKES] = Span{2, 2};
    std::string last = std::to_string(SHARDS * seedsInSeconds(twoLakes, SHARD_SECONDS) - 1);
    std::string recipe = docRecipe("## GNU parallel", 0,
                                   {{"-S host1,host2,host3 -j 1", "-S : -j 4"},
                                    {"/srv/quillonmarsh/game", dir.path()},
                                    {"../build/worldtool/worldtool", WORLDTOOL},
                                    {"--lakes 3 --trees 4 --json", "--lakes 2 --json -j 1 --from 0 --to " + last},
                                    {"4095", std::to_string(SHARDS - 1)},
                                    {"4096", std::to_string(SHARDS)}});
    std::string stopped = "shards/" + std::to_string(STOPPED);

    Process first(Command({"/bin/bash", "-c", recipe}, dir.path()));
    ASSERT_TRUE(waitUntil([&] { return dir.exists(stopped + ".checkpoint"); }, 120))
        << "shard " << STOPPED << " never started:\n" << first.outputSoFar();
    pid_t shard = onceSearching({"--shard", std::to_string(STOPPED) + "/" + std::to_string(SHARDS)}, dir.path(),
                                SEARCHED_SECONDS);
    ASSERT_NE(shard, 0) << "shard " << STOPPED << " ended before it could be stopped";
    kill(shard, SIGTERM);
    Outcome firstRun = first.wait(300);
    EXPECT_EQ(exitValue(dir.read("shards.log"), "--shard " + std::to_string(STOPPED) + "/"), "143")
        << dir.read("shards.log");
    EXPECT_EQ(firstRun.exitCode, 1) << "merge refuses the set without shard " << STOPPED << ":\n" << firstRun.err;
    EXPECT_NE(firstRun.err.find("merge: shard " + std::to_string(STOPPED) + " of 16 is missing"), std::string::npos)
        << firstRun.err;
    EXPECT_FALSE(dir.exists("matches.jsonl")) << "no merge from an incomplete set";

    Outcome resumed = run(Command({"/bin/bash", "-c", recipe}, dir.path()), 300);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(occurrences(dir.read("shards.log"), "\n"), 1 + SHARDS + 1) << "only the stopped shard ran again:\n"
                                                                        << dir.read("shards.log");
    EXPECT_NE(dir.read(stopped + ".jsonl.err").find("Resuming from checkpoint " + stopped + ".checkpoint: every seed"),
              std::string::npos)
        << dir.read(stopped + ".jsonl.err");
    Outcome whole = run(Command({WORLDTOOL, "find", "--lakes", "2", "--json", "--from", "0", "--to", last}, dir.path()));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_FALSE(whole.out.empty());
    EXPECT_EQ(dir.read("matches.jsonl"), whole.out);
}

} // namespace

}  // namespace qm
