// The README's Slurm recipe, run as written on a real one-node cluster that the test starts:
// a job array of shards, one task cancelled with scancel mid-run and requeued by the recipe's
// requeue step. The requeued shard resumes from its checkpoint, and the merged output is
// exactly one search of the whole range.
#include "tests/cluster/recipe.h"
#include "tests/cluster/slurmcluster.h"

#include "tests/support/gamedir.h"
#include "tests/worldtool/searchspeed.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

constexpr int SHARDS = 4;
constexpr int CANCELLED = SHARDS - 1; // the last to start when the node has fewer cores than shards
// Long enough to outlast the state query and scancel, whose replies take a good part of a second
// on a loaded machine.
constexpr double SHARD_SECONDS = 3.0;
constexpr double SEARCHED_SECONDS = 0.2; // its search's time before it is cancelled
constexpr int WAIT_SECONDS = 180;

Outcome inBash(const SlurmCluster& cluster, const std::string& script, const std::string& dir) {
    Command command({"/bin/bash", "-c", script}, dir);
    command.env = cluster.env();
    return run(command, WAIT_SECONDS);
}

TEST(SlurmRecipe, AJobArrayWithAShardCancelledAndRequeuedMergesToOneSearch) {
    SlurmCluster cluster(usableCores());
    ASSERT_TRUE(cluster.ready());
    GameDir dir;
    Criteria twoLakes;
    twoLakes.lakes = 2;
    int64_t size = seedsInSeconds(twoLakes, SHARD_SECONDS);
    std::string last = std::to_string(SHARDS * size - 1);
    std::string shards = "shards=" + std::to_string(SHARDS);
    const std::string heading = "### Slurm";
    dir.write("shard.sbatch", readmeRecipe(heading, 0,
                                           {{"--cpus-per-task=8", "--cpus-per-task=1"},
                                            {"shards=4096", shards},
                                            {"search=\"--lakes 3 --trees 4 --json\"",
                                             "search=\"--lakes 2 --json --from 0 --to " + last + "\""},
                                            {"../build/worldtool/worldtool", WORLDTOOL}}));
    std::string submit = readmeRecipe(heading, 1, {{"/srv/quillonmarsh/game", dir.path()}, {"shards=4096", shards}});
    Outcome submitted = inBash(cluster, submit + "echo \"$job\"\n", dir.path());
    ASSERT_EQ(submitted.exitCode, 0) << submitted.err;
    std::string job = submitted.out.substr(0, submitted.out.find('\n'));
    std::string task = job + "_" + std::to_string(CANCELLED);
    std::string cancelled = "shards/" + std::to_string(CANCELLED);

    ASSERT_TRUE(waitUntil([&] { return dir.exists(cancelled + ".checkpoint"); }, WAIT_SECONDS))
        << "shard " << CANCELLED << " never started\n" << cluster.logs();
    ASSERT_NE(onceSearching({"--shard", std::to_string(CANCELLED) + "/" + std::to_string(SHARDS)}, dir.path(),
                            SEARCHED_SECONDS),
              0)
        << "shard " << CANCELLED << " ended before it could be cancelled";
    ASSERT_EQ(cluster.jobState(task), "RUNNING") << "the shard must still run when it is cancelled";
    Outcome cancel = cluster.client({"/usr/bin/scancel", task});
    ASSERT_EQ(cancel.exitCode, 0) << cancel.err;
    ASSERT_TRUE(cluster.waitForEnd(job, WAIT_SECONDS)) << cluster.logs();
    EXPECT_EQ(cluster.jobState(task), "CANCELLED");
    EXPECT_FALSE(dir.exists(cancelled + ".jsonl"));
    std::smatch next;
    std::string checkpoint = dir.read(cancelled + ".checkpoint");
    ASSERT_TRUE(std::regex_search(checkpoint, next, std::regex("\nnext (-?[0-9]+)\n"))) << checkpoint;
    EXPECT_GT(std::stoll(next[1]), CANCELLED * size) << "SIGTERM saved the position reached";

    std::string requeue = readmeRecipe(heading, 2, {});
    Outcome requeued = inBash(cluster, "job=" + job + "; " + shards + "\n" + requeue, dir.path());
    ASSERT_EQ(requeued.exitCode, 0) << requeued.err;
    ASSERT_TRUE(cluster.waitForEnd(job, WAIT_SECONDS)) << cluster.logs();
    EXPECT_EQ(cluster.jobState(task), "COMPLETED") << dir.read(cancelled + ".log");
    EXPECT_NE(dir.read(cancelled + ".log").find("Resuming from checkpoint " + cancelled + ".checkpoint"),
              std::string::npos)
        << dir.read(cancelled + ".log");
    EXPECT_FALSE(dir.exists(cancelled + ".checkpoint")) << "removed once the results are written";

    Outcome merged = inBash(cluster, readmeRecipe(heading, 3, {{"../build/worldtool/worldtool", WORLDTOOL}}), dir.path());
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    Outcome whole = run(Command({WORLDTOOL, "find", "--lakes", "2", "--json", "--from", "0", "--to", last}, dir.path()));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_FALSE(whole.out.empty());
    EXPECT_EQ(dir.read("matches.jsonl"), whole.out);
}

} // namespace
