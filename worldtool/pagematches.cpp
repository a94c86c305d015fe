// A matches file read whole, each line told a match line or a shard line, then each match held to
// the search and the shard line that follows it, if one does.
#include "worldtool/pagematches.h"

#include "core/fileerror.h"
#include "core/readfile.h"
#include "worldtool/matchline.h"
#include "worldtool/shardline.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

namespace {

struct Line {
    std::string_view text;
    std::optional<ListedMatch> match;
    std::optional<ShardLine> shard;
};

} // namespace

bool readPageMatches(const std::string& path, PageMatches& matches, std::string& problem) {
    std::string text;
    if (int error = readFile(path, [&](const char* data, size_t size) { text.append(data, size); })) {
        problem = readFailure(path, error);
        return false;
    }
    auto refuse = [&](size_t line, const std::string& what) {
        problem = path + ":" + std::to_string(line + 1) + ": " + what;
        return false;
    };
    std::vector<Line> lines;
    std::optional<size_t> criteriaLine;
    Criteria criteria;
    size_t found = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        Line line{std::string_view(text).substr(start, end - start), std::nullopt, std::nullopt};
        start = end + 1;
        size_t number = lines.size();
        if ((line.match = readMatchLine(line.text, true))) {
            if (++found > MAX_PAGE_MATCHES)
                return refuse(number, "more than " + std::to_string(MAX_PAGE_MATCHES) +
                                          " matches, the most a page lists; narrow the search or split the file");
        } else if (!(line.shard = readShardLine(line.text)) || !line.shard->json) {
            return refuse(number, "neither a match line of find --json nor the line that ends a shard's output");
        } else if (criteriaLine && line.shard->criteria != matches.criteria) {
            return refuse(number, "a shard of a search for " + line.shard->criteria + ", not " + matches.criteria +
                                      " as line " + std::to_string(*criteriaLine + 1) + " says");
        } else if (!criteriaLine) {
            criteriaLine = number;
            matches.criteria = line.shard->criteria;
            criteria = line.shard->asked;
        }
        lines.push_back(line);
    }
    // Each run of matches up to a shard line is that shard's; a run at the end, with no shard line
    // after it (a merged output), is held to the criteria alone.
    size_t first = 0;
    for (size_t i = 0; i <= lines.size(); i++) {
        if (i < lines.size() && lines[i].match)
            continue;
        const std::optional<ShardLine>& shard = i < lines.size() ? lines[i].shard : std::nullopt;
        std::string wrong;
        if (shard) {
            MatchLines check(true, shard->seeds, criteria, true);
            for (size_t j = first; j < i; j++)
                if (!check.next(lines[j].text, wrong))
                    return refuse(j, wrong + " (for the shard line of line " + std::to_string(i + 1) + ")");
            if (check.count() != shard->matches)
                return refuse(i, "a shard line of " + std::to_string(shard->matches) + " matches after " +
                                     std::to_string(check.count()) + " match lines of its shard");
        } else {
            // Without a shard line to say, a match is held to the criteria its own line lists.
            for (size_t j = first; j < i; j++) {
                const ListedMatch& match = *lines[j].match;
                if (std::string why = matchProblem(match, criteriaLine ? criteria : criteriaListedBy(match), true);
                    !why.empty())
                    return refuse(j, why);
            }
        }
        first = i + 1;
    }
    for (const Line& line : lines)
        if (line.match)
            matches.lines.emplace_back(line.text);
    return true;
}

}  // namespace qm
