// Match lines read back.
#include "worldtool/matchline.h"

#include <charconv>
#include <climits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<Match> readMatchLine(std::string_view line, bool json) {
    std::optional<std::vector<int64_t>> n = numbersIn(line);
    if (!n || n->size() != 5)
        return std::nullopt;
    for (int64_t value : *n)
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
    auto at = [&](size_t i) { return static_cast<int>((*n)[i]); };
    Match match{static_cast<int32_t>((*n)[0]), {at(1), at(2), at(3), at(4)}};
    std::string again = matchLine(match, json);
    if (std::string_view(again).substr(0, again.size() - 1) != line)
        return std::nullopt;
    return match;
}

std::optional<int64_t> countMatchLines(std::string_view lines, bool json, SeedRange seeds, std::string& problem) {
    int64_t count = 0, previous = seeds.first - 1;
    for (size_t start = 0; start < lines.size(); count++) {
        size_t end = lines.find('\n', start);
        std::optional<Match> match = readMatchLine(lines.substr(start, end - start), json);
        std::string where = std::to_string(count + 1) + ": ";
        if (!match) {
            problem = where + "not a match line of " + (json ? "JSON Lines" : "text") + " output";
            return std::nullopt;
        }
        if (match->seed <= previous || match->seed > seeds.last) {
            problem = where + "seed " + std::to_string(match->seed) + " out of order or outside the seeds " +
                      std::to_string(seeds.first) + " to " + std::to_string(seeds.last);
            return std::nullopt;
        }
        previous = match->seed;
        start = end + 1;
    }
    return count;
}

std::optional<std::vector<int64_t>> numbersIn(std::string_view line) {
    std::vector<int64_t> numbers;
    for (size_t i = 0; i < line.size();) {
        bool negative = line[i] == '-' && i + 1 < line.size() && isDigit(line[i + 1]);
        if (!negative && !isDigit(line[i])) {
            i++;
            continue;
        }
        int64_t value = 0;
        auto [end, error] = std::from_chars(line.data() + i, line.data() + line.size(), value);
        if (error != std::errc())
            return std::nullopt;
        numbers.push_back(value);
        i = static_cast<size_t>(end - line.data());
    }
    return numbers;
}
