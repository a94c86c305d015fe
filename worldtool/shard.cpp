// The cut of a range into shards.
#include "worldtool/shard.h"

#include <algorithm>
#include <charconv>

namespace qm {

namespace {

// A plain decimal number, all of `text`, at most `max`.
std::optional<int64_t> plainNumber(std::string_view text, int64_t max) {
    int64_t value = 0;
    // from_chars would take a leading minus, so the first character must be a digit.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "3x"; the error covers numbers too large for
    // int64_t.
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

} // namespace

SeedRange shardSeeds(SeedRange range, Shard shard) {
    int64_t base = range.size() / shard.count, longer = range.size() % shard.count;
    // min counts the longer shards before this one. Seeds 0 to 9 in 3 shards: base 3, longer 1,
    // giving 0 to 3, 4 to 6 and 7 to 9.
    int64_t first = range.first + shard.index * base + std::min(shard.index, longer);
    return {first, first + base + (shard.index < longer ? 1 : 0) - 1};
}

std::optional<Shard> parseShard(std::string_view text) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::optional<int64_t> count = plainNumber(text.substr(slash + 1), MAX_SHARDS);
    std::optional<int64_t> index = plainNumber(text.substr(0, slash), MAX_SHARDS);
    // Indexes start at 0, so "3/4" is the last of four and "4/4" is refused.
    if (!count || !index || *count == 0 || *index >= *count)
        return std::nullopt;
    return Shard{*index, *count};
}

}  // namespace qm
