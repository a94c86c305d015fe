// Cutting a range of seeds into shards for many machines: N consecutive ranges, in order, whose
// sizes differ by at most one seed. A shard's seeds follow from its index, N and the range alone,
// so every machine computes the same cut without talking to the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm {

// Seeds from `first` to `last`, both included.
struct SeedRange {
    int64_t first, last;

    int64_t size() const { return last - first + 1; }
    bool operator==(const SeedRange& other) const { return first == other.first && last == other.last; }
};

// Shard `index` (0 to count - 1) of `count`.
struct Shard {
    int64_t index, count;
};

// The most shards a command line may ask for: one per seed of the signed 32-bit range.
constexpr int64_t MAX_SHARDS = int64_t{1} << 32;

// The seeds of `shard` within `range`: the first (size % count) shards get one seed more than
// the others. Needs 0 <= index < count <= range.size(), so that no shard is empty.
SeedRange shardSeeds(SeedRange range, Shard shard);

// "I/N" as a command line writes it: plain decimal numbers, 1 <= N <= MAX_SHARDS, 0 <= I < N.
std::optional<Shard> parseShard(std::string_view text);

}  // namespace qm
