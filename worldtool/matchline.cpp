// Match lines read back and checked against their search and their seeds.
#include "worldtool/matchline.h"

#include "seedsearch/drawnworld.h"
#include "seedsearch/criteria.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool sameFigures(const Figures& a, const Figures& b) {
    return a.lakes == b.lakes && a.trees == b.trees && a.ore == b.ore && a.longestFlat == b.longestFlat;
}

// The match as the text line shows it, without its line feed.
std::string shown(const Match& match) {
    std::string line = matchLine(match, false);
    line.pop_back();
    return line;
}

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

std::string matchProblem(const Match& match, const Criteria& criteria, bool ownFigures) {
    std::string seed = "seed " + std::to_string(match.seed);
    if (!criteria.accepts(match.figures))
        return seed + " does not meet the search's criteria (" + criteriaOptions(criteria) + ")";
    if (!ownFigures)
        return "";
    Match own{match.seed, worldOfSeed(match.seed).figures};
    if (!sameFigures(own.figures, match.figures))
        return seed + " is given figures that are not its world's (" + shown(own) + ")";
    return "";
}

MatchLines::MatchLines(bool json, SeedRange seeds, const Criteria& criteria, bool ownFigures)
    : json(json), seeds(seeds), criteria(criteria), ownFigures(ownFigures), previous(seeds.first - 1) {}

std::optional<Match> MatchLines::next(std::string_view line, std::string& problem) {
    std::optional<Match> match = readMatchLine(line, json);
    if (!match) {
        problem = std::string("not a match line of ") + (json ? "JSON Lines" : "text") + " output";
        return std::nullopt;
    }
    if (match->seed <= previous || match->seed > seeds.last) {
        problem = "seed " + std::to_string(match->seed) + " out of order or outside the seeds " +
                  std::to_string(seeds.first) + " to " + std::to_string(seeds.last);
        return std::nullopt;
    }
    problem = matchProblem(*match, criteria, ownFigures);
    if (!problem.empty())
        return std::nullopt;
    previous = match->seed;
    taken++;
    return match;
}

std::optional<int64_t> countMatchLines(std::string_view lines, MatchLines& check, std::string& problem) {
    for (size_t start = 0; start < lines.size();) {
        size_t end = std::min(lines.find('\n', start), lines.size());
        if (!check.next(lines.substr(start, end - start), problem)) {
            problem = std::to_string(check.count() + 1) + ": " + problem;
            return std::nullopt;
        }
        start = end + 1;
    }
    return check.count();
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
