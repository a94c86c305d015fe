// The search: seeds are taken in blocks from a shared counter, each block is searched by one
// thread from the seeds' draws, and finished blocks are handed on strictly in order. Stopping
// stops the handing out of blocks, so the searched seeds always form one unbroken stretch from
// the start.
#include "worldtool/search.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Small enough that a stop takes effect within milliseconds, large enough to keep threads apart.
constexpr int64_t BLOCK = 1024;

class Search {
public:
    Search(const SearchPlan& plan, const std::function<void(const Match&)>& emit)
        : plan(plan), emit(emit), blocks((plan.to - plan.from + BLOCK) / BLOCK) {}

    SearchOutcome run(const std::function<bool(int64_t)>& tick, std::chrono::milliseconds interval) {
        // No thread without a block. The count is fixed before any starts: the first may run out of
        // blocks and count themselves out before the last have started.
        const int threads = static_cast<int>(std::min<int64_t>(plan.threads, blocks));
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = threads;
        }
        std::vector<std::thread> workers;
        try {
            for (int i = 0; i < threads; i++)
                workers.emplace_back([this] { work(); });
            std::unique_lock<std::mutex> lock(mutex);
            while (running > 0) {
                if (finished.wait_for(lock, interval) == std::cv_status::timeout) {
                    lock.unlock();
                    bool goOn = tick(searched.load());
                    lock.lock();
                    if (!goOn)
                        stopping = true;
                }
            }
        } catch (...) {
            // A thread that could not start, or a tick that failed: the threads begun end first.
            stopping = true;
            {
                std::lock_guard<std::mutex> lock(mutex);
                running -= threads - static_cast<int>(workers.size());
            }
            for (std::thread& worker : workers)
                worker.join();
            throw;
        }
        for (std::thread& worker : workers)
            worker.join();
        if (failure)
            std::rethrow_exception(failure);
        return outcome();
    }

private:
    void work() {
        try {
            searchBlocks();
        } catch (...) {
            // Out of memory, most likely: the search stops, and the caller hears of it.
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure)
                failure = std::current_exception();
            stopping = true;
        }
        std::lock_guard<std::mutex> lock(mutex);
        running--;
        finished.notify_all();
    }

    void searchBlocks() {
        SeedSearch seeds(plan.criteria, plan.lanes);
        std::vector<Match> found;
        while (!stopping.load()) {
            int64_t block = nextBlock.fetch_add(1);
            if (block >= blocks)
                break;
            int64_t first = plan.from + block * BLOCK;
            int64_t last = std::min(plan.to, first + BLOCK - 1);
            seeds.search(static_cast<int32_t>(first), static_cast<int32_t>(last), found);
            searched += last - first + 1;
            deliver(block, found);
            found.clear();
        }
    }

    // Hands on the matches of every block that now follows the last one handed on.
    void deliver(int64_t block, const std::vector<Match>& found) {
        std::lock_guard<std::mutex> lock(mutex);
        waiting[block] = found;
        while (!waiting.empty() && waiting.begin()->first == nextToEmit) {
            for (const Match& match : waiting.begin()->second) {
                if (limitSeed)
                    break;
                emit(match);
                emitted++;
                if (plan.limit > 0 && emitted == plan.limit) {
                    limitSeed = match.seed;
                    stopping = true;
                }
            }
            waiting.erase(waiting.begin());
            nextToEmit++;
        }
    }

    SearchOutcome outcome() const {
        if (limitSeed)
            return {SearchOutcome::LIMIT, emitted, *limitSeed};
        int64_t begun = std::min(nextBlock.load(), blocks);
        int64_t last = std::min(plan.to, plan.from + begun * BLOCK - 1);
        return {last == plan.to ? SearchOutcome::COMPLETE : SearchOutcome::STOPPED, emitted, last};
    }

    const SearchPlan& plan;
    const std::function<void(const Match&)>& emit;
    const int64_t blocks;

    std::atomic<int64_t> nextBlock{0};
    std::atomic<int64_t> searched{0};
    std::atomic<bool> stopping{false};

    std::mutex mutex; // guards everything below
    std::condition_variable finished;
    int running = 0;
    std::map<int64_t, std::vector<Match>> waiting;
    int64_t nextToEmit = 0;
    int64_t emitted = 0;
    std::optional<int64_t> limitSeed;
    std::exception_ptr failure; // what a thread threw, for the caller
};

} // namespace

SearchOutcome search(const SearchPlan& plan, const std::function<void(const Match&)>& emit,
                     const std::function<bool(int64_t)>& tick, std::chrono::milliseconds interval) {
    return Search(plan, emit).run(tick, interval);
}
