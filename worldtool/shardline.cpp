// Shard lines written and read back: read loosely, then written again from what was read and
// compared, so that exactly the lines find writes are taken.
#include "worldtool/shardline.h"

#include "worldtool/matchline.h"

#include <climits>
#include <vector>

namespace {

const std::string TEXT_START = "# find ";
const std::string TEXT_RANGE = "--from ";
const std::string JSON_CRITERIA = ",\"criteria\":";

// The numbers of a line's fixed part, and where its criteria stand, by the line's form.
struct Parts {
    std::string_view numbers, criteria;
};

std::optional<Parts> split(std::string_view line, bool json) {
    if (json) {
        size_t at = line.find(JSON_CRITERIA);
        if (at == std::string_view::npos || line.size() < at + JSON_CRITERIA.size() + 1)
            return std::nullopt;
        size_t from = at + JSON_CRITERIA.size();
        return Parts{line.substr(0, at), line.substr(from, line.size() - from - 1)};
    }
    if (line.substr(0, TEXT_START.size()) != TEXT_START)
        return std::nullopt;
    size_t at = line.find(TEXT_RANGE, TEXT_START.size());
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view criteria = line.substr(TEXT_START.size(), at - TEXT_START.size());
    if (!criteria.empty())
        criteria.remove_suffix(1); // the space before "--from"
    return Parts{line.substr(at), criteria};
}

} // namespace

std::string ShardLine::search() const {
    bool none = criteria.empty() || criteria == "{}";
    return (none ? std::string("no criteria") : criteria) + ", seeds " + std::to_string(range.first) + " to " +
           std::to_string(range.last) + " in " + std::to_string(shard.count) + " shards, " +
           (json ? "JSON Lines" : "text");
}

std::string formatShardLine(const ShardLine& line) {
    SeedRange seeds = line.seeds();
    auto n = [](int64_t value) { return std::to_string(value); };
    if (line.json)
        return "{\"shard\":" + n(line.shard.index) + ",\"shards\":" + n(line.shard.count) + ",\"from\":" +
               n(line.range.first) + ",\"to\":" + n(line.range.last) + ",\"first\":" + n(seeds.first) +
               ",\"last\":" + n(seeds.last) + ",\"matches\":" + n(line.matches) + JSON_CRITERIA + line.criteria +
               "}\n";
    return TEXT_START + (line.criteria.empty() ? "" : line.criteria + " ") + TEXT_RANGE + n(line.range.first) +
           " --to " + n(line.range.last) + " --shard " + n(line.shard.index) + "/" + n(line.shard.count) +
           ": searched seeds " + n(seeds.first) + " to " + n(seeds.last) + ", " + n(line.matches) + " matches\n";
}

std::optional<ShardLine> readShardLine(std::string_view line) {
    bool json = !line.empty() && line.front() == '{';
    std::optional<Parts> parts = split(line, json);
    std::optional<std::vector<int64_t>> n = parts ? numbersIn(parts->numbers) : std::nullopt;
    if (!n || n->size() != 7)
        return std::nullopt;
    // The order in which both forms give their numbers.
    int64_t index = (*n)[json ? 0 : 2], count = (*n)[json ? 1 : 3];
    SeedRange range{(*n)[json ? 2 : 0], (*n)[json ? 3 : 1]};
    int64_t matches = (*n)[6];
    if (range.first < INT32_MIN || range.last > INT32_MAX || range.first > range.last || count < 1 ||
        count > range.size() || index < 0 || index >= count || matches < 0)
        return std::nullopt;
    ShardLine read{json, std::string(parts->criteria), range, {index, count}, matches};
    if (matches > read.seeds().size() || !readCriteria(read.criteria, json))
        return std::nullopt;
    std::string again = formatShardLine(read);
    if (std::string_view(again).substr(0, again.size() - 1) != line)
        return std::nullopt;
    return read;
}
