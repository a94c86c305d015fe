// The search: seeds are taken in blocks from a shared counter (consecutive seeds of the range,
// or of the list), each block is searched by one thread from the seeds' draws, and finished
// blocks are handed on strictly in order, with their funnel. Stopping stops the handing out of
// blocks, so the searched seeds always form one unbroken stretch from the start.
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

namespace qm {

namespace {

// Small enough that a stop takes effect within milliseconds, large enough to keep threads apart.
constexpr int64_t BLOCK = 1024;

// Where the plan's seeds lie in its list: positions `begin` to `end` (one past the last).
struct ListedPart {
    int64_t begin, end;
};

ListedPart listedPart(const SearchPlan& plan) {
    const std::vector<int32_t>& listed = *plan.listed;
    auto begin = std::lower_bound(listed.begin(), listed.end(), plan.from);
    auto end = std::upper_bound(begin, listed.end(), plan.to);
    return {begin - listed.begin(), end - listed.begin()};
}

class Search {
public:
    Search(const SearchPlan& plan, const std::function<void(const Match&)>& emit)
        : plan(plan), emit(emit), part(plan.listed ? listedPart(plan) : ListedPart{plan.from, plan.to + 1}),
          blocks((part.end - part.begin + BLOCK - 1) / BLOCK) {}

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

    // A finished block: its matches and its funnel.
    struct Found {
        std::vector<Match> matches;
        Funnel funnel;
    };

    // The seeds from position `first` to `last` (of the range, or of the list) searched.
    void searchPart(SeedSearch& seeds, int64_t first, int64_t last, Found& found) {
        Funnel* funnel = plan.funnel ? &found.funnel : nullptr;
        if (plan.listed)
            seeds.searchList(plan.listed->data() + first, static_cast<size_t>(last - first + 1), found.matches, funnel);
        else
            seeds.search(static_cast<int32_t>(first), static_cast<int32_t>(last), found.matches, funnel);
    }

    void searchBlocks() {
        SeedSearch seeds(plan.criteria, plan.lanes);
        Found found;
        while (!stopping.load()) {
            int64_t block = nextBlock.fetch_add(1);
            if (block >= blocks)
                break;
            int64_t first = part.begin + block * BLOCK;
            int64_t last = std::min(part.end, first + BLOCK) - 1;
            searchPart(seeds, first, last, found);
            searched += last - first + 1;
            deliver(seeds, block, first, found);
            found = Found();
        }
    }

    int64_t seedAt(int64_t position) const { return plan.listed ? (*plan.listed)[position] : position; }

    // Hands on the matches of every block that now follows the last one handed on, and adds up
    // their funnels; a block that the limit cuts short counts its seeds up to the last match.
    void deliver(SeedSearch& seeds, int64_t block, int64_t first, Found& found) {
        std::lock_guard<std::mutex> lock(mutex);
        if (limitSeed)
            return; // past the limit: what follows is not the search's
        waiting[block] = {first, std::move(found)};
        while (!limitSeed && !waiting.empty() && waiting.begin()->first == nextToEmit) {
            auto& [start, done] = waiting.begin()->second;
            for (const Match& match : done.matches) {
                emit(match);
                emitted++;
                if (plan.limit > 0 && emitted == plan.limit) {
                    limitSeed = match.seed;
                    stopping = true;
                    break;
                }
            }
            if (limitSeed && plan.funnel) {
                // Few seeds, once a search: searched again up to the match that ended it.
                int64_t last = start;
                while (seedAt(last) != *limitSeed)
                    last++;
                Found cut;
                searchPart(seeds, start, last, cut);
                done.funnel = cut.funnel;
            }
            funnel.add(done.funnel);
            waiting.erase(waiting.begin());
            nextToEmit++;
        }
    }

    SearchOutcome outcome() const {
        if (limitSeed)
            return {SearchOutcome::LIMIT, emitted, *limitSeed, funnel};
        int64_t begun = std::min(nextBlock.load(), blocks);
        int64_t end = std::min(part.end, part.begin + begun * BLOCK); // one past the last position searched
        bool complete = end == part.end;
        int64_t last = complete ? plan.to : end == part.begin ? plan.from - 1 : seedAt(end - 1);
        return {complete ? SearchOutcome::COMPLETE : SearchOutcome::STOPPED, emitted, last, funnel};
    }

    const SearchPlan& plan;
    const std::function<void(const Match&)>& emit;
    const ListedPart part; // the positions searched: seeds themselves for a range
    const int64_t blocks;

    std::atomic<int64_t> nextBlock{0};
    std::atomic<int64_t> searched{0};
    std::atomic<bool> stopping{false};

    std::mutex mutex; // guards everything below
    std::condition_variable finished;
    int running = 0;
    std::map<int64_t, std::pair<int64_t, Found>> waiting; // by block: its first position, what it found
    int64_t nextToEmit = 0;
    int64_t emitted = 0;
    Funnel funnel; // of the blocks handed on
    std::optional<int64_t> limitSeed;
    std::exception_ptr failure; // what a thread threw, for the caller
};

} // namespace

int64_t SearchPlan::seeds() const {
    if (!listed)
        return to - from + 1;
    ListedPart part = listedPart(*this);
    return part.end - part.begin;
}

SearchOutcome search(const SearchPlan& plan, const std::function<void(const Match&)>& emit,
                     const std::function<bool(int64_t)>& tick, std::chrono::milliseconds interval) {
    return Search(plan, emit).run(tick, interval);
}

}  // namespace qm
