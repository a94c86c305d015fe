// Deciding runs of seeds against search criteria, each exactly as generating its world and
// surveying it would decide, from the draws alone: a seed is dropped as soon as its profile
// tells (lakes, the longest flat stretch, the highest and lowest surface rows, and what the lakes'
// runs bound of their water), then as soon as the sieve tells (the ore draws' hits, the tree count
// draw), and only the seeds still open go on through the exact ore, bedrock, lake and tree stages;
// no cell is ever written. Where asked, it counts how many seeds met each criterion, in the order
// it decides them. Where the processor has AVX-512 or AVX2, and in WebAssembly built with SIMD128,
// eight seeds at a time go through the seeding and the profile (two such batches at once), the
// sieve and the ore, with the same results.
//
// Needs no node registry, threads or files: the figures of a generated world depend on its draws
// alone once the node list holds the generator's nodes, which the caller checks.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/drawnworld.h"
#include "seedsearch/sieve.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

struct LaneTarget;
struct ProfileLanes;

enum class Lanes {
    VECTOR, // eight seeds at once where the processor can, else one at a time
    PLAIN,  // one seed at a time
};

// Whether this processor (or this WebAssembly build) runs the eight-lane code.
bool vectorLanesAvailable();

// How many seeds met each criterion asked, in the order the search decides them
// (Criteria::decisionOrder): of the `searched` seeds, passed[k] met the first k + 1 of them; the
// last of the criteria's count is the number of matches.
struct Funnel {
    int64_t searched = 0;
    int64_t passed[CRITERION_COUNT] = {};

    void add(const Funnel& other);
    bool operator==(const Funnel& other) const;
};

class SeedSearch {
public:
    SeedSearch(const Criteria& criteria, Lanes lanes);
    ~SeedSearch();
    SeedSearch(const SeedSearch&) = delete;
    SeedSearch& operator=(const SeedSearch&) = delete;

    // Appends the matches among the seeds from `first` to `last` (first <= last) to `matches`,
    // in seed order, each with its figures complete; with a `funnel`, adds to it the counts of
    // these seeds.
    void search(int32_t first, int32_t last, std::vector<Match>& matches, Funnel* funnel = nullptr);
    // The same for the `count` seeds from `seeds`, in their order: a list of earlier results.
    void searchList(const int32_t* seeds, size_t count, std::vector<Match>& matches, Funnel* funnel = nullptr);

private:
    struct Scratch;
    struct ProfileView;

    // Where a seed stands after a stage: OPEN to go on, else the position (in the order the
    // search decides them) of the first criterion it does not meet.
    static constexpr int OPEN = -1;
    int profileVerdict(const ProfileView& profile) const;
    int sieveVerdict(const Sifted& sifted, bool deep) const;
    int finalVerdict(const Relief& relief, DrawnWorld& world) const;
    // The stages after the bedrock, from `draws` just past it, for a seed whose `trees` the sieve
    // may have told: its verdict, and its `figures` (complete for a match). The ore seen is `seen`,
    // else (where -1) worked out from the ore stage's `hits`.
    bool decidesOnBedrock(int trees) const;
    int exactVerdict(Relief& relief, DrawStream& draws, const Bedrock& bedrock, const OreHits& hits, int seen, int trees,
                     Figures& figures) const;
    // The first criterion asked that the stages after the ore tell missed before the ore seen and
    // the rest of the figures are worked out; OPEN where none does.
    int missedBeforeOre(const Relief& relief, const DrawnWorld& world) const;
    void count(int verdict);
    void startCounting(Funnel* funnel);
    void addCounts(int64_t seeds, Funnel* funnel) const;
    void decide(int32_t seed, DrawStream& draws, std::vector<Match>& matches);
    void searchPlainly(int32_t first, int32_t last, std::vector<Match>& matches);
    void searchInLanes(int32_t first, int32_t last, std::vector<Match>& matches);
    void searchListInLanes(const int32_t* listed, size_t count, std::vector<Match>& matches);
    void judgeBatch(const ProfileLanes& profile, const int32_t* laneSeeds, int used, std::vector<Match>& matches);
    struct FirstFigure {
        const int32_t* figure; // lane by lane; none where the profile's figures do not tell
        Span needed;
    };
    FirstFigure firstFigure(const ProfileLanes& profile) const;
    void queue(const ProfileLanes& profile, int32_t seed, int lane);
    void queueBatch(const ProfileLanes& profile, const int32_t* laneSeeds, int used);
    void finishQueue(std::vector<Match>& matches);
    int siftQueue(int* order, int queued);
    void decideQueue(const int* order, int queued);
    void decideTreesFirst(const int* order, int queued);
    void describeSlots(const int* slots, int count);
    void wholeReliefOf(int slot, Relief& relief) const;

    const Criteria criteria;
    const Sieve sieve;
    const LaneTarget* const target; // the eight-lane stages run; none on the plain path
    // Each criterion asked, in the order the search decides them, and its position there.
    Criterion order[CRITERION_COUNT];
    int asked;
    int positionOf[CRITERION_COUNT];
    Stage stageAt[CRITERION_COUNT]; // the stage of each, by position
    // Whether a deep profile leaves the first criterion untold (bedrock decides it).
    bool firstUntoldWhenDeep;
    // How many of the first criteria in that order a seed is known to meet once its profile is
    // open: where no surface reaches the bedrock's rows, and where one does (a deep profile).
    int profileDecides[2];
    // Whether the profile tells any criterion asked: else every seed goes on past it.
    bool profileTells;
    // Whether the extra figures decide a criterion, rather than only being listed for a match.
    bool asksExtras;
    // The profile's figures that the eight-lane path works out in lanes (lanes.h), and whether
    // they are the whole relief.
    const unsigned profileFigures;
    const bool reliefInLanes;
    // Whether the seeds dropped are counted where they drop: then a seed goes on until the first
    // criterion it misses is told, not only some criterion.
    bool counting = false;
    int64_t stoppedAt[CRITERION_COUNT] = {}; // seeds whose first criterion missed is each one
    std::unique_ptr<Scratch> scratch;
};

}  // namespace qm
