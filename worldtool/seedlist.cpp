// A list of seeds read line by line as the file comes, each line told a plain seed, a match line
// or a shard line; only the seeds are kept.
#include "worldtool/seedlist.h"

#include "core/fileerror.h"
#include "core/readfile.h"
#include "worldtool/matchfile.h"
#include "worldtool/matchline.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace qm {

namespace {

// Longer than any line find or merge writes: a longer one is none of theirs, nor a seed.
constexpr size_t MAX_LINE = 4096;
const char* const STANDARD_INPUT_PATH = "/dev/stdin";

// The seed that `line` lists: a plain decimal seed, or a match line's; nothing for a shard line
// (set `passed`) or any other line.
std::optional<int32_t> seedOf(std::string_view line, bool& passed) {
    passed = false;
    int64_t value = 0;
    bool sign = !line.empty() && line.front() == '-';
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (!line.empty() && (line.size() > 1 || !sign) && error == std::errc() && end == line.data() + line.size() &&
        line[sign ? 1 : 0] >= '0' && line[sign ? 1 : 0] <= '9')
        return value >= INT32_MIN && value <= INT32_MAX ? std::optional<int32_t>(static_cast<int32_t>(value))
                                                        : std::nullopt;
    for (bool json : {false, true})
        if (std::optional<ListedMatch> match = readMatchLine(line, json))
            return match->seed;
    passed = readShardLine(line).has_value();
    return std::nullopt;
}

} // namespace

int readSeedList(const std::string& path, std::vector<int32_t>& seeds, std::string& problem) {
    const bool standardInput = path == SEEDS_FROM_STANDARD_INPUT;
    const std::string named = standardInput ? "standard input" : path;
    std::string partial;
    int64_t number = 0;
    bool refused = false;
    auto take = [&](std::string_view line) {
        number++;
        bool passed;
        std::optional<int32_t> seed = line.size() <= MAX_LINE ? seedOf(line, passed) : std::nullopt;
        if (seed)
            seeds.push_back(*seed);
        else if (!passed) {
            problem = named + ":" + std::to_string(number) +
                      ": neither a seed nor a line of the output of worldtool find or merge";
            refused = true;
        }
    };
    int error = readFile(standardInput ? STANDARD_INPUT_PATH : path, [&](const char* data, size_t size) {
        for (size_t at = 0; at < size && !refused;) {
            const char* end = static_cast<const char*>(memchr(data + at, '\n', size - at));
            size_t length = end ? static_cast<size_t>(end - data) - at : size - at;
            // A line too long for any of them is kept only as far as tells it is too long.
            partial.append(data + at, std::min(length, MAX_LINE + 1 - std::min(partial.size(), MAX_LINE + 1)));
            if (!end)
                break;
            take(partial);
            partial.clear();
            at += length + 1;
        }
    });
    if (error) {
        problem = readFailure(named, error);
        return error;
    }
    if (!refused && !partial.empty())
        take(partial); // a last line without its line feed
    if (refused)
        return -1;
    std::sort(seeds.begin(), seeds.end());
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    return 0;
}

ListedSeeds listedSeeds(const std::vector<int32_t>& seeds) {
    uint32_t crc = 0;
    for (int32_t seed : seeds) {
        std::string line = std::to_string(seed) + "\n";
        crc = crcAfter(crc, line.data(), line.size());
    }
    return {static_cast<int64_t>(seeds.size()), crc};
}

}  // namespace qm
