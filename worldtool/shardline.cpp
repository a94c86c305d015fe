// Shard lines written and read back: read loosely, then written again from what was read and
// compared, so that exactly the lines find writes are taken.
#include "worldtool/shardline.h"

#include "worldtool/funnel.h"
#include "worldtool/matchline.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <vector>

namespace qm {

namespace {

const std::string TEXT_START = "# find ";
const std::string TEXT_RANGE = "--from ";
const std::string TEXT_LIST = "--seeds ";
const std::string TEXT_FUNNEL = "; funnel ";
const std::string TEXT_CRC = ", crc32 ";
const std::string JSON_CRITERIA = ",\"criteria\":";
const std::string JSON_FUNNEL = ",\"funnel\":[";
const std::string JSON_LISTED = "\"listed\":";
const std::string JSON_CRC = ",\"crc32\":\"";
constexpr size_t CRC_DIGITS = 8;

std::string hex(uint32_t value) {
    char text[CRC_DIGITS + 1];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// A line's parts: the numbers of its fixed part, its criteria, its funnel's numbers (empty for
// none), and the list's CRC-32 where it names a list.
struct Parts {
    std::string numbers;
    std::string_view criteria;
    std::string_view funnel;
    std::optional<uint32_t> crc;
    bool listed;
};

// The CRC-32 that follows `marker` in `text`, blanked out of it so that its digits are not read
// as numbers; nothing where `marker` is missing or no CRC follows.
std::optional<uint32_t> takeCrc(std::string& text, const std::string& marker) {
    size_t at = text.find(marker);
    if (at == std::string::npos || text.size() < at + marker.size() + CRC_DIGITS)
        return std::nullopt;
    const char* digits = text.data() + at + marker.size();
    uint32_t crc = 0;
    auto [end, error] = std::from_chars(digits, digits + CRC_DIGITS, crc, 16);
    if (error != std::errc() || end != digits + CRC_DIGITS)
        return std::nullopt;
    text.replace(at, marker.size() + CRC_DIGITS, " ");
    return crc;
}

std::optional<Parts> split(std::string_view line, bool json) {
    Parts parts{};
    const std::string& funnelMark = json ? JSON_FUNNEL : TEXT_FUNNEL;
    // Where the part before the funnel ends: in JSON, before the object's closing brace.
    size_t end = line.find(funnelMark);
    if (end != std::string_view::npos)
        parts.funnel = line.substr(end + funnelMark.size());
    else
        end = json ? line.size() - 1 : line.size();
    if (json) {
        size_t at = line.find(JSON_CRITERIA);
        if (at == std::string_view::npos || end < at + JSON_CRITERIA.size())
            return std::nullopt;
        size_t from = at + JSON_CRITERIA.size();
        parts.criteria = line.substr(from, end - from);
        parts.numbers = std::string(line.substr(0, at));
        parts.listed = parts.numbers.find(JSON_LISTED) != std::string::npos;
        if (parts.listed && !(parts.crc = takeCrc(parts.numbers, JSON_CRC)))
            return std::nullopt;
        return parts;
    }
    line = line.substr(0, end);
    if (line.substr(0, TEXT_START.size()) != TEXT_START)
        return std::nullopt;
    size_t at = line.find(TEXT_RANGE, TEXT_START.size());
    size_t list = line.find(TEXT_LIST, TEXT_START.size());
    parts.listed = list < at;
    at = parts.listed ? list : at;
    if (at == std::string_view::npos)
        return std::nullopt;
    parts.criteria = line.substr(TEXT_START.size(), at - TEXT_START.size());
    if (!parts.criteria.empty())
        parts.criteria.remove_suffix(1); // the space before "--from" or "--seeds"
    parts.numbers = std::string(line.substr(at));
    if (parts.listed && !(parts.crc = takeCrc(parts.numbers, TEXT_CRC)))
        return std::nullopt;
    return parts;
}

std::string numbersText(const Criteria& criteria, const Funnel& funnel, const char* separator) {
    std::string text;
    for (int64_t count : funnelNumbers(criteria, funnel))
        text += (text.empty() ? "" : separator) + std::to_string(count);
    return text;
}

} // namespace

std::string ShardLine::search() const {
    bool none = criteria.empty() || criteria == "{}";
    std::string seeds = listed ? "the " + std::to_string(listed->count) + " seeds listed (crc32 " + hex(listed->crc) + ")"
                               : "seeds " + std::to_string(range.first) + " to " + std::to_string(range.last);
    return (none ? std::string("no criteria") : criteria) + ", " + seeds + " in " + std::to_string(shard.count) +
           " shards, " + (json ? "JSON Lines" : "text") + (funnel ? ", with its funnel" : "");
}

std::string formatShardLine(const ShardLine& line) {
    auto n = [](int64_t value) { return std::to_string(value); };
    if (line.json) {
        std::string whole = line.listed ? "\"listed\":" + n(line.listed->count) + JSON_CRC + hex(line.listed->crc) + "\""
                                        : "\"from\":" + n(line.range.first) + ",\"to\":" + n(line.range.last);
        return "{\"shard\":" + n(line.shard.index) + ",\"shards\":" + n(line.shard.count) + "," + whole +
               ",\"first\":" + n(line.seeds.first) + ",\"last\":" + n(line.seeds.last) + ",\"matches\":" +
               n(line.matches) + JSON_CRITERIA + line.criteria +
               (line.funnel ? JSON_FUNNEL + numbersText(line.asked, *line.funnel, ",") + "]" : "") + "}\n";
    }
    std::string whole = line.listed ? TEXT_LIST + n(line.listed->count) + " listed" + TEXT_CRC + hex(line.listed->crc)
                                    : TEXT_RANGE + n(line.range.first) + " --to " + n(line.range.last);
    return TEXT_START + (line.criteria.empty() ? "" : line.criteria + " ") + whole + " --shard " + n(line.shard.index) +
           "/" + n(line.shard.count) + ": searched seeds " + n(line.seeds.first) + " to " + n(line.seeds.last) +
           ", " + n(line.matches) + (line.matches == 1 ? " match" : " matches") +
           (line.funnel ? TEXT_FUNNEL + numbersText(line.asked, *line.funnel, " ") : "") + "\n";
}

std::optional<ShardLine> readShardLine(std::string_view line) {
    bool json = !line.empty() && line.front() == '{';
    std::optional<Parts> parts = split(line, json);
    std::optional<std::vector<int64_t>> n = parts ? numbersIn(parts->numbers) : std::nullopt;
    const size_t expected = parts && parts->listed ? 6 : 7;
    if (!n || n->size() != expected)
        return std::nullopt;
    // The order in which the forms give their numbers: the whole search's one number (a list's
    // count) or two (a range), the shard and its count, the shard's first and last seed, the matches.
    const size_t whole = expected - 5;
    size_t shardAt = json ? 0 : whole, wholeAt = json ? 2 : 0;
    int64_t index = (*n)[shardAt], count = (*n)[shardAt + 1];
    SeedRange range = parts->listed ? SeedRange{0, (*n)[wholeAt] - 1} : SeedRange{(*n)[wholeAt], (*n)[wholeAt + 1]};
    SeedRange seeds{(*n)[expected - 3], (*n)[expected - 2]};
    int64_t matches = (*n)[expected - 1];
    // A range lies within the signed 32-bit seeds; a list holds at most every one of them, and its
    // shard's seeds are read from the line, which a range's are worked out again from.
    bool fits = parts->listed ? range.last < MAX_SHARDS && seeds.first >= INT32_MIN && seeds.last <= INT32_MAX &&
                                    seeds.first <= seeds.last
                              : range.first >= INT32_MIN && range.last <= INT32_MAX;
    if (!fits || range.first > range.last || count < 1 || count > range.size() || index < 0 || index >= count ||
        matches < 0)
        return std::nullopt;
    std::optional<Criteria> criteria = readCriteria(parts->criteria, json);
    if (!criteria)
        return std::nullopt;
    ShardLine read{json, std::string(parts->criteria), *criteria, range, std::nullopt, {index, count}, seeds, matches,
                   std::nullopt};
    if (parts->listed)
        read.listed = ListedSeeds{range.size(), *parts->crc};
    else
        read.seeds = shardSeeds(range, read.shard);
    if (matches > read.searched() || read.seeds.size() < read.searched())
        return std::nullopt;
    if (!parts->funnel.empty()) {
        std::optional<std::vector<int64_t>> numbers = numbersIn(parts->funnel);
        if (!numbers || !(read.funnel = funnelOf(*criteria, *numbers, read.searched(), matches)))
            return std::nullopt;
    }
    std::string written = formatShardLine(read);
    written.pop_back();
    // One match as find wrote it before it said "1 match": files kept from then hold such lines.
    bool older = !json && !read.listed && !read.funnel && matches == 1 && line == written + "es";
    if (line != written && !older)
        return std::nullopt;
    return read;
}

}  // namespace qm
