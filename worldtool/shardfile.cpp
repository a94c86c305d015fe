// Shard outputs read whole, their last line taken as the shard line, every line before it as a
// match of that shard.
#include "worldtool/shardfile.h"

#include "core/fileerror.h"
#include "core/readfile.h"
#include "worldtool/matchline.h"

#include <string_view>

namespace qm {

// Loads a whole shard output, parses its last line first, and uses what that line says to check
// the match lines before it. The order matters: the shard line supplies the format, seeds and
// criteria that the match check needs. Each failure sets `problem` and returns nothing, so a
// caller never gets a partly checked file.
std::optional<ShardFile> readShardFile(const std::string& path, std::string& problem) {
    std::string content;
    if (int error = readFile(path, [&](const char* data, size_t size) { content.append(data, size); })) {
        problem = readFailure(path, error);
        return std::nullopt;
    }
    // The search starts before the final line feed: in "ab\ncd\n" it finds index 2, so the last
    // line starts at 3. With a single line, npos + 1 wraps to 0.
    size_t lastStart = content.size() > 1 ? content.rfind('\n', content.size() - 2) + 1 : 0;
    std::optional<ShardLine> shard;
    if (!content.empty() && content.back() == '\n')
        shard = readShardLine(std::string_view(content).substr(lastStart, content.size() - lastStart - 1));
    if (!shard) {
        problem = path + (content.empty() ? " is empty" : " does not end with a shard line") +
                  ": the output of a shard that did not finish, a file cut short, or not the output of find --shard";
        return std::nullopt;
    }
    MatchLines check(shard->json, shard->seeds, shard->asked, true);
    std::string wrong;
    std::optional<int64_t> count = countMatchLines(std::string_view(content).substr(0, lastStart), check, wrong);
    if (!count) {
        problem = path + ":" + wrong;
        return std::nullopt;
    }
    // Lines can each be valid while some are absent; only the count shows that.
    if (*count != shard->matches) {
        problem = path + " holds " + std::to_string(*count) + " match lines, but its shard line says " +
                  std::to_string(shard->matches);
        return std::nullopt;
    }
    content.resize(lastStart);
    return ShardFile{path, *shard, std::move(content)};
}

}  // namespace qm
