// The map file under a reader that never stops loading it: 500 generations in a row, and 200
// server runs killed at random moments. Every load sees a whole map, the one before or the one
// after, never a torn one; a killed run leaves the previous map, or a whole new one, in place.
#include "tests/support/registry.h"
#include "tests/server/serverrun.h"

#include "core/load.h"
#include "core/map.h"
#include "terrain/mapgen.h"
#include "core/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace qm {

namespace {

const int GENERATIONS = 500;
// Generations between two waits for the reader; see below.
const int GENERATIONS_PER_LOAD = 25;
const int KILLED_RUNS = 200;

// A map_watcher loading "world/map" of a game directory until stopped.
class Watcher {
public:
    explicit Watcher(const GameDir& dir)
        : dir(dir), stopFile(dir / "stop-watching"), process(Command({MAP_WATCHER, stopFile}, dir.path())) {}

    // The loads it has reported so far.
    size_t loadsSoFar() const {
        std::string out = process.outputSoFar();
        return static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
    }

    // Stops it; the fingerprints of its loads, in order, each of a map with every cell set.
    std::vector<unsigned long long> stop() {
        dir.write("stop-watching", "");
        Outcome outcome = process.wait();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        std::vector<unsigned long long> loads;
        std::istringstream lines(outcome.out);
        int opened, unset;
        std::string hash;
        while (lines >> opened >> unset >> hash) {
            EXPECT_EQ(opened, 1) << "load " << loads.size();
            EXPECT_EQ(unset, 0) << "load " << loads.size() << " found a short map";
            loads.push_back(std::stoull(hash, nullptr, 16));
        }
        return loads;
    }

private:
    const GameDir& dir;
    std::string stopFile;
    Process process;
};

// The order in which maps were written, so that a load can be placed among them.
class MapHistory {
public:
    void add(const std::string& text) { order.emplace(mapHash(text), static_cast<int>(order.size())); }
    size_t size() const { return order.size(); }

    // Every load must be a written map, and no load may see an older one than the load before.
    void expectLoadsInOrder(const std::vector<unsigned long long>& loads, const char* what) const {
        int latest = 0;
        for (size_t i = 0; i < loads.size(); i++) {
            auto found = order.find(loads[i]);
            ASSERT_NE(found, order.end()) << what << ": load " << i << " saw a map never written whole";
            ASSERT_GE(found->second, latest) << what << ": load " << i << " went back to an older map";
            latest = found->second;
        }
    }

private:
    std::map<unsigned long long, int> order;
};

// Each generation is what a server run does after start-up, here in-process so that 500 of them
// take about a second: seed, generate, save. Real server runs meet the watcher further down.
TEST(MapRace, ReaderSeesOnlyWholeMapsAcross500Generations) {
    GameDir dir;
    const Registry& registry = shippedRegistry();
    dir.write("tmp/nodelist", shippedNodeList());
    WorkingDir inside(dir.path());
    MapHistory history;
    auto generation = [&](int seed) {
        std::srand(static_cast<unsigned>(seed));
        Map map;
        Mapgen generate(registry, &map);
        history.add(formatMap(&map));
        ASSERT_EQ(save(&map), 0) << seed;
    };
    const int first = 1000; // libc's rand treats seeds 0 and 1 alike
    generation(first);
    Watcher watcher(dir);
    // Now and then the writer waits for one more load: on one loaded core the scheduler could
    // otherwise run hundreds of generations in a time slice of its own, and the reader would
    // hardly ever load a map while it is being replaced.
    for (int seed = first + 1; seed <= first + GENERATIONS; seed++) {
        generation(seed);
        if (seed % GENERATIONS_PER_LOAD == 0) {
            size_t before = watcher.loadsSoFar();
            ASSERT_TRUE(waitUntil([&] { return watcher.loadsSoFar() > before; })) << "the reader stopped loading";
        }
    }
    std::vector<unsigned long long> loads = watcher.stop();
    ASSERT_EQ(history.size(), GENERATIONS + 1u) << "two seeds gave the same map";
    history.expectLoadsInOrder(loads, "500 generations");
    std::set<unsigned long long> seen(loads.begin(), loads.end());
    std::cout << GENERATIONS << " generations, " << loads.size() << " loads, " << seen.size()
              << " different maps seen, none torn\n";
    EXPECT_GT(seen.size(), 10u) << "the reader hardly ran beside the writer";
}

// How long a whole server run takes now: the median of the last three measured, so that kill
// moments follow the machine's load as it changes.
// The window from which kill moments are drawn, in microseconds after the server started. It
// shrinks when a run ends before its kill and grows when a kill lands, so that under any load
// most kills land inside a run while every moment of a run stays within reach.
class KillWindow {
public:
    explicit KillWindow(long micros) : window(std::max(micros, 1L)) {}

    long draw(std::mt19937& random) const { return static_cast<long>(random() % static_cast<unsigned long>(window)); }
    void ranToItsEnd() { window = std::max(window * 9 / 10, 1L); }
    void killed() { window += window / 20 + 1; }
    long micros() const { return window; }

private:
    long window;
};

struct ServerRun {
    Outcome outcome;
    long micros; // from its start to its end
    pid_t pid;
};

// The server on a disk whose flushes take a millisecond, as a real disk's do: on a file system in
// memory the moments while a file is written and after its rename are too short for a random
// kill to land in.
Command onSlowDisk(Command command) {
    for (std::string& entry : command.env)
        if (entry.rfind("LD_PRELOAD=", 0) == 0)
            entry += std::string(":") + FAULT_SHIM;
    command.env.push_back("FSYNC_DELAY_US=1000");
    return command;
}

// Runs the server to its end, if `killAfter` is negative, or kills it that many microseconds
// after it started.
ServerRun runServer(const GameDir& dir, long long clock, long killAfter) {
    Process server(onSlowDisk(serverCommand(dir, clock)));
    waitUntilRunning(server.pid(), SERVER_BINARY);
    auto started = std::chrono::steady_clock::now();
    if (killAfter >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfter));
        server.kill(SIGKILL);
    }
    Outcome outcome = server.wait();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    return {outcome, static_cast<long>(micros.count()), server.pid()};
}

TEST(MapRace, ServerKilledAtRandomMomentsLeavesAWholeMap) {
    GameDir dir;
    // Files written by the mod script are not under test here: an idle script, with the node
    // list it would write already in place, keeps each run short.
    dir.write("tmp/nodelist", shippedNodeList());
    dir.write("builtin/init.lua", "");
    const long long base = 1300000000;
    const int maxRuns = 5 * KILLED_RUNS; // runs that end before their kill moment come on top
    ASSERT_EQ(run(serverCommand(dir, base)).exitCode, 0);
    MapHistory history;
    history.add(dir.read("world/map"));
    // expected[i] is the map of run i, whose clock is base + i.
    std::vector<std::string> expected = generatedMaps(static_cast<int>(base), maxRuns + 1);
    for (int i = 1; i <= maxRuns; i++)
        history.add(expected[i]);
    Watcher watcher(dir);
    std::vector<long> fullRuns;
    for (int i = 0; i < 3; i++)
        fullRuns.push_back(runServer(dir, base, -1).micros); // rewrites the first map: nothing changes
    std::sort(fullRuns.begin(), fullRuns.end());
    KillWindow window(fullRuns[1]);
    std::mt19937 random(1300);
    std::string current = dir.read("world/map");
    int killed = 0, keptOld = 0, wroteNew = 0, finished = 0, midWrite = 0, i = 0;
    while (killed < KILLED_RUNS && i < maxRuns) {
        i++;
        ServerRun server = runServer(dir, base + i, window.draw(random));
        const Outcome& outcome = server.outcome;
        if (outcome.signal == SIGKILL) {
            killed++;
            window.killed();
        } else {
            finished++;
            window.ranToItsEnd();
        }
        std::string map = dir.read("world/map");
        if (map == expected[i]) {
            wroteNew++;
            current = map;
        } else {
            ASSERT_EQ(map, current) << "run " << i << " left neither the previous map nor its own";
            ASSERT_NE(outcome.exitCode, 0) << "run " << i << " ended well but did not write its map";
            keptOld++;
        }
        // Temporaries and kept files alone, at most one of each kind for each of the pair.
        std::map<std::string, int> kinds;
        for (const std::string& name : leftovers(dir)) {
            std::string kind;
            for (const char* file : {".map.", ".seed."})
                for (const char* suffix : {".tmp", ".old"})
                    if (name.rfind(file, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, suffix) == 0)
                        kind = std::string(file) + suffix;
            ASSERT_NE(kind, "") << "run " << i << " left " << name;
            kinds[kind]++;
            midWrite += name.find("." + std::to_string(server.pid) + ".") != std::string::npos;
        }
        for (const auto& [kind, count] : kinds)
            ASSERT_EQ(count, 1) << "run " << i << ": " << kind << " files pile up";
    }
    std::vector<unsigned long long> loads = watcher.stop();
    EXPECT_EQ(killed, KILLED_RUNS) << "too many runs ended before their kill";
    history.expectLoadsInOrder(loads, "killed runs");

    ASSERT_EQ(run(serverCommand(dir, base)).exitCode, 0);
    EXPECT_TRUE(leftovers(dir).empty()) << "a whole run clears what killed runs left";
    Command viewer({CLIENT_BINARY}, dir.path());
    viewer.env = {"DISPLAY="};
    Outcome shown = run(viewer);
    EXPECT_EQ(shown.out, startUpLines("CLIENT") + clientLine("Loading Map") + clientLine("Starting Graphics") +
                             clientLine("cannot open a display: DISPLAY is not set", 2))
        << "the map read, up to the display: " << shown.err;

    std::cout << killed << " runs killed within their first " << window.micros() << " us (" << finished
              << " more ran to their end): " << keptOld << " kept the previous map, " << wroteNew
              << " left a whole new one, " << midWrite << " kills mid-write left a temporary; " << loads.size()
              << " loads beside them, none torn\n";
    EXPECT_GT(midWrite, 0) << "no kill landed while a file was written";
    EXPECT_GT(wroteNew - finished, 0) << "no kill landed after the map was written";
}

} // namespace

namespace {

// The second of two servers started together in one game directory waits for the first before it
// draws its seed: the pair left is always one run's, whichever moment the first is at, up to the
// last one, its map placed and its seed not yet.
struct FirstRunAt {
    const char* name;
    Fault stop;
    bool mapPlaced; // the first run's map stands in world/map while it is stopped
};

const FirstRunAt FIRST_RUN_AT[] = {
    {"WritingItsMap", {"write", "*/world/.map.*.tmp", 1, "STOP"}, false},
    {"ItsMapPlacedItsSeedNotYet", {"rename", "*/world/.seed.*.tmp", 1, "STOP"}, true},
};

class TwoServers : public testing::TestWithParam<FirstRunAt> {};

TEST_P(TwoServers, TheLaterWaitsForTheEarlierAndThePairIsOneRuns) {
    const long long first = 1600000000, second = 1600000001;
    GameDir dir;
    Process earlier(serverCommand(dir, first, {}, {}, &GetParam().stop));
    ASSERT_TRUE(waitUntilStopped(earlier.pid()));
    if (GetParam().mapPlaced) {
        EXPECT_EQ(dir.read("world/map"), generatedMap(static_cast<int>(first)));
        EXPECT_FALSE(dir.exists("world/seed"));
    }
    Process later(serverCommand(dir, second));
    const std::string waiting = "Waiting for another run writing this game directory's world";
    // The line it waits with, or the generation it should not have begun.
    waitUntil([&] {
        std::string out = later.outputSoFar();
        return out.find(waiting) != std::string::npos || out.find("Generating Map") != std::string::npos;
    });
    std::string meanwhile = later.outputSoFar();
    EXPECT_EQ(meanwhile, startUpLines("SERVER") + serverLine(waiting + " (it holds world/.lock)"));
    earlier.kill(SIGCONT);
    EXPECT_EQ(earlier.wait().exitCode, 0);
    Outcome outcome = later.wait();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(dir.read("world/seed"), std::to_string(second));
    EXPECT_EQ(dir.read("world/map"), generatedMap(static_cast<int>(second)));
}

INSTANTIATE_TEST_SUITE_P(Server, TwoServers, testing::ValuesIn(FIRST_RUN_AT),
                         [](const testing::TestParamInfo<FirstRunAt>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace qm
