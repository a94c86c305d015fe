// The Slurm recipe of docs/many-machines.md, run as written on real one-node clusters that the
// tests start, each with Slurm's default limits: 4,096 shards in arrays of at most 1,000 tasks, two
// of them cancelled before they start and submitted again by the same lines; a shard cancelled
// mid-run, which resumes from its checkpoint when the lines submit it again; and a submission that
// Slurm refuses, which stops the lines. Each merged output is exactly one search of the whole
// range.
#include "tests/cluster/recipe.h"
#include "tests/cluster/slurmcluster.h"

#include "tests/support/gamedir.h"
#include "tests/worldtool/searchspeed.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>

namespace qm {

namespace {

const std::string HEADING = "## Slurm";
enum Block { BATCH_SCRIPT, SUBMISSION, MERGE };
// Bounds for failure messages, not guesses of the time: 4,096 tasks take minutes on two busy cores.
constexpr int WAIT_SECONDS = 1200;
constexpr int START_SECONDS = 180;
// Tiny shards run many at once on the node, so that Slurm's own pace sets the run's.
constexpr int TINY_SHARD_SLOTS = 160;

// The search that the shards cut: seeds 0 to `seeds` - 1 into `shards`.
struct Search {
    int shards;
    int64_t seeds;

    std::vector<std::string> words() const {
        return {"--lakes", "2", "--json", "--from", "0", "--to", std::to_string(seeds - 1)};
    }
    std::string line() const {
        std::string joined;
        for (const std::string& word : words())
            joined += (joined.empty() ? "" : " ") + word;
        return joined;
    }
};

Outcome inBash(const SlurmCluster& cluster, const std::string& script, const std::string& dir) {
    Command command({"/bin/bash", "-c", script}, dir);
    command.env = cluster.env();
    return run(command, WAIT_SECONDS);
}

// The recipe's batch script, written into the game directory, and its submission lines, with the
// test's paths and sizes (the recipe's tasks to an array unless `tasks` is given).
std::string prepare(const GameDir& dir, const Search& search, int tasks = 0) {
    std::string shards = "shards=" + std::to_string(search.shards);
    dir.write("shard.sbatch", docRecipe(HEADING, BATCH_SCRIPT,
                                        {{"--cpus-per-task=8", "--cpus-per-task=1"},
                                         {"shards=4096", shards},
                                         {"search=\"--lakes 3 --trees 4 --json\"", "search=\"" + search.line() + "\""},
                                         {"../build/worldtool/worldtool", WORLDTOOL}}));
    std::vector<std::pair<std::string, std::string>> changes = {{"/srv/quillonmarsh/game", dir.path()},
                                                                {"shards=4096", shards}};
    if (tasks > 0)
        changes.push_back({"tasks=1000", "tasks=" + std::to_string(tasks)});
    return docRecipe(HEADING, SUBMISSION, changes);
}

struct Array {
    std::string job;
    int first; // the shard of its task 0
};

// The arrays that the submission lines name, in order; fails the test on any other output.
std::vector<Array> arraysNamed(const std::string& out) {
    std::vector<Array> arrays;
    std::istringstream lines(out);
    std::smatch named;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, named, std::regex("job ([0-9]+): shard = ([0-9]+) \\+ task id")))
            arrays.push_back({named[1].str(), std::stoi(named[2].str())});
        else
            ADD_FAILURE() << "not a line naming an array: " << line;
    }
    return arrays;
}

std::vector<int> firsts(const std::vector<Array>& arrays) {
    std::vector<int> found;
    for (const Array& array : arrays)
        found.push_back(array.first);
    return found;
}

std::string jobList(const std::vector<Array>& arrays) {
    std::string list;
    for (const Array& array : arrays)
        list += (list.empty() ? "" : ",") + array.job;
    return list;
}

std::vector<int> shardsWithoutResults(const GameDir& dir, int shards) {
    std::vector<int> missing;
    for (int shard = 0; shard < shards; shard++)
        if (!dir.exists("shards/" + std::to_string(shard) + ".jsonl"))
            missing.push_back(shard);
    return missing;
}

Outcome merge(const SlurmCluster& cluster, const GameDir& dir) {
    return inBash(cluster, docRecipe(HEADING, MERGE, {{"../build/worldtool/worldtool", WORLDTOOL}}), dir.path());
}

// The recipe's merge line, then the same search over the whole range; the two outputs are equal.
void expectTheMergeIsOneSearch(const SlurmCluster& cluster, const GameDir& dir, const Search& search) {
    Outcome merged = merge(cluster, dir);
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    std::vector<std::string> find = {WORLDTOOL, "find"};
    for (const std::string& word : search.words())
        find.push_back(word);
    Outcome whole = run(Command(find, dir.path()));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_FALSE(whole.out.empty());
    EXPECT_EQ(dir.read("matches.jsonl"), whole.out);
}

TEST(SlurmRecipe, FourThousandShardsRunInArraysWithinTheDefaultLimitsAndTheMissingOnesAreSubmittedAgain) {
    SlurmCluster cluster(TINY_SHARD_SLOTS);
    ASSERT_TRUE(cluster.ready());
    EXPECT_EQ(cluster.setting("MaxArraySize"), "1001") << "the test runs on Slurm's default limits";
    EXPECT_EQ(cluster.setting("MaxJobCount"), "10000") << "the test runs on Slurm's default limits";
    GameDir dir;
    // Ten seeds a shard, and eleven for the first 40 of them.
    Search search{4096, 4096 * 10 + 40};
    std::string submit = prepare(dir, search);

    Outcome submitted = inBash(cluster, submit, dir.path());
    ASSERT_EQ(submitted.exitCode, 0) << submitted.err;
    std::vector<Array> arrays = arraysNamed(submitted.out);
    ASSERT_EQ(firsts(arrays), (std::vector<int>{0, 1000, 2000, 3000, 4000}));
    EXPECT_EQ(cluster.arrayTasks(arrays[4].job), "0-95");
    // Two shards of different arrays cancelled before they start: Slurm keeps no record of them.
    for (const std::string& task : {arrays[1].job + "_500", arrays[4].job + "_95"}) {
        ASSERT_EQ(cluster.jobState(task), "PENDING") << task << " must not have started yet";
        Outcome cancel = cluster.client({"/usr/bin/scancel", task});
        ASSERT_EQ(cancel.exitCode, 0) << cancel.err;
    }
    ASSERT_TRUE(cluster.waitForEnd(jobList(arrays), WAIT_SECONDS)) << cluster.logs();
    ASSERT_EQ(shardsWithoutResults(dir, search.shards), (std::vector<int>{1500, 4095})) << dir.read("shards/slurm.log");
    EXPECT_FALSE(dir.exists("shards/1500.log")) << "cancelled before it started";
    Outcome early = merge(cluster, dir);
    EXPECT_NE(early.exitCode, 0) << "merge refuses the set without shards 1500 and 4095";
    EXPECT_FALSE(dir.exists("matches.jsonl"));

    Outcome again = inBash(cluster, submit, dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::vector<Array> resubmitted = arraysNamed(again.out);
    ASSERT_EQ(firsts(resubmitted), (std::vector<int>{1000, 4000})) << "only the arrays of the missing shards";
    EXPECT_EQ(cluster.arrayTasks(resubmitted[0].job), "500");
    EXPECT_EQ(cluster.arrayTasks(resubmitted[1].job), "95");
    ASSERT_TRUE(cluster.waitForEnd(jobList(resubmitted), WAIT_SECONDS)) << cluster.logs();
    EXPECT_EQ(shardsWithoutResults(dir, search.shards), std::vector<int>{}) << dir.read("shards/slurm.log");

    Outcome nothingLeft = inBash(cluster, submit, dir.path());
    EXPECT_EQ(nothingLeft.exitCode, 0) << nothingLeft.err;
    EXPECT_EQ(nothingLeft.out, "") << "every shard is there: nothing to submit";
    expectTheMergeIsOneSearch(cluster, dir, search);
}

TEST(SlurmRecipe, AShardCancelledMidRunIsSubmittedAgainAndResumesFromItsCheckpoint) {
    constexpr int SHARDS = 4;
    constexpr int CANCELLED = SHARDS - 1; // the last to start when the node has fewer cores than shards
    // Long enough for the cancelled shard to be found searching; it is then held until cancelled.
    constexpr double SHARD_SECONDS = 3.0;
    constexpr double SEARCHED_SECONDS = 0.2; // its search's time before it is cancelled
    SlurmCluster cluster(usableCores());
    ASSERT_TRUE(cluster.ready());
    GameDir dir;
    Criteria twoLakes;
    twoLakes[Criterion::LAKES] = Span{2, 2};
    int64_t size = seedsInSeconds(twoLakes, SHARD_SECONDS);
    Search search{SHARDS, SHARDS * size};
    std::string submit = prepare(dir, search);
    Outcome submitted = inBash(cluster, submit, dir.path());
    ASSERT_EQ(submitted.exitCode, 0) << submitted.err;
    std::vector<Array> arrays = arraysNamed(submitted.out);
    ASSERT_EQ(firsts(arrays), std::vector<int>{0});
    std::string task = arrays[0].job + "_" + std::to_string(CANCELLED);
    std::string cancelled = "shards/" + std::to_string(CANCELLED);

    ASSERT_TRUE(waitUntil([&] { return dir.exists(cancelled + ".checkpoint"); }, START_SECONDS))
        << "shard " << CANCELLED << " never started\n" << cluster.logs();
    pid_t shard = onceSearching({"--shard", std::to_string(CANCELLED) + "/" + std::to_string(SHARDS)}, dir.path(),
                                SEARCHED_SECONDS);
    ASSERT_NE(shard, 0) << "shard " << CANCELLED << " ended before it could be cancelled";
    // Held where it is until the cancel reaches it (the node continues a stopped task before it
    // signals it), however long the cluster takes to answer on a loaded machine.
    ASSERT_EQ(kill(shard, SIGSTOP), 0);
    ASSERT_EQ(cluster.jobState(task), "RUNNING") << "the shard must still run when it is cancelled";
    Outcome cancel = cluster.client({"/usr/bin/scancel", task});
    ASSERT_EQ(cancel.exitCode, 0) << cancel.err;
    ASSERT_TRUE(cluster.waitForEnd(arrays[0].job, WAIT_SECONDS)) << cluster.logs();
    EXPECT_EQ(cluster.jobState(task), "CANCELLED");
    EXPECT_EQ(shardsWithoutResults(dir, SHARDS), std::vector<int>{CANCELLED});
    std::smatch next;
    std::string checkpoint = dir.read(cancelled + ".checkpoint");
    ASSERT_TRUE(std::regex_search(checkpoint, next, std::regex("\nnext (-?[0-9]+)\n"))) << checkpoint;
    EXPECT_GT(std::stoll(next[1]), CANCELLED * size) << "SIGTERM saved the position reached";

    Outcome again = inBash(cluster, submit, dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::vector<Array> resubmitted = arraysNamed(again.out);
    ASSERT_EQ(firsts(resubmitted), std::vector<int>{0});
    EXPECT_EQ(cluster.arrayTasks(resubmitted[0].job), std::to_string(CANCELLED)) << "the cancelled shard alone";
    ASSERT_TRUE(cluster.waitForEnd(resubmitted[0].job, WAIT_SECONDS)) << cluster.logs();
    EXPECT_EQ(cluster.jobState(resubmitted[0].job), "COMPLETED") << dir.read(cancelled + ".log");
    std::string log = dir.read(cancelled + ".log");
    size_t stopped = log.find("kept in checkpoint " + cancelled + ".checkpoint");
    size_t resumed = log.find("Resuming from checkpoint " + cancelled + ".checkpoint: every seed");
    EXPECT_NE(stopped, std::string::npos) << "the first run's lines stay in the log:\n" << log;
    EXPECT_NE(resumed, std::string::npos) << log;
    EXPECT_LT(stopped, resumed) << "each run's lines after the last's:\n" << log;
    EXPECT_FALSE(dir.exists(cancelled + ".checkpoint")) << "removed once the results are written";
    EXPECT_NE(dir.read("shards/slurm.log").find(" CANCELLED AT "), std::string::npos)
        << "Slurm's line on the cancel stays after the tasks since:\n" << dir.read("shards/slurm.log");
    expectTheMergeIsOneSearch(cluster, dir, search);
}

TEST(SlurmRecipe, ASubmissionThatSlurmRefusesStopsTheLinesBeforeTheArraysAfterIt) {
    SlurmCluster cluster(1);
    ASSERT_TRUE(cluster.ready());
    GameDir dir;
    // Task ids up to 1009, over the default MaxArraySize's 1000; the last array, shards 4040 to
    // 4095, would be taken.
    std::string submit = prepare(dir, Search{4096, 4096}, 1010);
    Outcome refused = inBash(cluster, submit, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("Invalid job array specification"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("no job id from sbatch for shards 0 on: stopped"), std::string::npos) << refused.err;
    Outcome queue = cluster.client({"/usr/bin/squeue", "--noheader"});
    ASSERT_EQ(queue.exitCode, 0) << queue.err;
    EXPECT_EQ(queue.out, "") << "no array after the refused one";
}

} // namespace

}  // namespace qm
