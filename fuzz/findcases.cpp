// The fuzz cases of find's files: the real readers, then a plain reading of the same bytes against
// the formats as docs/formats.md gives them, and each seed's world generated with libc's rand and
// surveyed, as the oracle of the figures a match line may give.
#include "fuzz/findcases.h"

#include "core/log.h"
#include "core/map.h"
#include "core/node.h"
#include "core/readfile.h"
#include "core/writefile.h"
#include "terrain/mapgen.h"
#include "terrain/nodenames.h"
#include "terrain/survey.h"
#include "tests/harness/registry.h"
#include "worldtool/matchfile.h"
#include "worldtool/pagematches.h"
#include "worldtool/resume.h"
#include "worldtool/shardfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace qm {

namespace {

// All four paths are relative to the current directory. SANDBOX_FILES in fuzz/sandbox.cpp holds
// the same names, and a file written here but not listed there would keep the sandbox's rmdir from
// removing the directory.
const char* const CHECKPOINT = "search.checkpoint";
const char* const CHECKPOINT_MATCHES = ".search.checkpoint.matches";
const char* const SHARD_FILE = "shard.txt";
const char* const PAGE_MATCHES = "found.jsonl";

// The search the checkpoint case takes its checkpoints up for: shard 1 of 3 of 0 to 2999.
const char* const CHECKPOINT_SEARCH = "--lakes 2 --from 0 --to 2999 --shard 1/3";
// 3000 seeds in three equal shards of 1000, counted from shard 0, so shard 1 starts at 1000. These
// bounds and WANTED_LAKES must change together with CHECKPOINT_SEARCH and with the literal
// arguments given to documentedShardLine.
constexpr int64_t SHARD_FIRST = 1000, SHARD_LAST = 1999;
constexpr int WANTED_LAKES = 2;

// The registry the generator needs, for the reference worlds: made on the first call, only read.
const Registry& generatorRegistry() {
    static const std::unique_ptr<Registry> registry = [] {
        auto made = std::make_unique<Registry>(log);
        // Registered before the others so that it takes id 0.
        registerUnknownNode(*made);
        int shade = 0;
        for (const char* name : GENERATED_NODES) {
            shade += 20;
            new Node(*made, name, shade, shade, shade);
        }
        return made;
    }();
    return *registry;
}

// Equality is exact on all four figures, unlike Wanted::meets, which takes ore and flat as
// minimums.
struct Figures4 {
    int lakes, trees, ore, flat;
    bool operator==(const Figures4& o) const { return lakes == o.lakes && trees == o.trees && ore == o.ore && flat == o.flat; }
};

// The world of `seed` as server makes it, surveyed.
Figures4 generated(int64_t seed) {
    const Registry& registry = generatorRegistry();
    Map map;
    // Must come right before the generator, whose draws follow from it. The cast wraps a negative
    // seed, -1 becoming 4294967295. plainMatch lets only 32-bit seeds through, so two different
    // seeds stay different here.
    std::srand(static_cast<unsigned>(seed));
    // Constructing the generator is what fills the map; the object itself is not used again.
    Mapgen generate(registry, &map);
    Survey world;
    survey(map, SurveyNodes::fromRegistry(registry), world);
    return {static_cast<int>(world.lakes.size()), static_cast<int>(world.trees.size()), world.ore, world.flatLength};
}

struct PlainMatch {
    int64_t seed;
    Figures4 figures;
};

// Both strings serve sscanf and snprintf alike, so their conversions must keep the order and types
// of the arguments in plainMatch.
const char* const TEXT_MATCH = "seed %lld: lakes %d, trees %d, ore %d, longest flat %d";
const char* const JSON_MATCH = "{\"seed\":%lld,\"lakes\":%d,\"trees\":%d,\"ore\":%d,\"longest_flat\":%d}";

// A match line as docs/formats.md gives its two forms; written again and compared, so that what
// scanf lets by ("+5", " 5", "05") is not taken.
std::optional<PlainMatch> plainMatch(const std::string& line, bool json) {
    long long seed = 0;
    Figures4 f{};
    const char* form = json ? JSON_MATCH : TEXT_MATCH;
    // A count of five does not prove the whole line: sscanf ignores what follows the last number,
    // such as a missing brace or trailing text, and stops at a NUL byte. The comparison with the
    // rewritten line catches these.
    if (std::sscanf(line.c_str(), form, &seed, &f.lakes, &f.trees, &f.ore, &f.flat) != 5)
        return std::nullopt;
    // The longest line is the JSON form, about 50 fixed characters with up to 20 for the seed and
    // 11 for each of the four ints, so 200 bytes never cut it short.
    char again[200];
    std::snprintf(again, sizeof again, form, seed, f.lakes, f.trees, f.ore, f.flat);
    if (line != again || seed < INT32_MIN || seed > INT32_MAX)
        return std::nullopt;
    return PlainMatch{seed, f};
}

// What a search asks, from its criteria in either form: -1 for a feature left free.
struct Wanted {
    int lakes = -1, trees = -1, ore = -1, flat = -1;

    // Lakes and trees must match exactly, ore and flat are lower bounds. With lakes 2 and ore 5
    // wanted, a world of 2 lakes and ore 7 passes and one of 3 lakes does not.
    bool meets(const Figures4& f) const {
        return (lakes < 0 || f.lakes == lakes) && (trees < 0 || f.trees == trees) && (ore < 0 || f.ore >= ore) &&
               (flat < 0 || f.flat >= flat);
    }
};

// Each key ends in its separator, so atoi starts at the value and stops at the first character
// that is no digit. "--lakes 2 --min-ore 5" gives lakes 2 and ore 5, while trees and flat stay -1.
Wanted plainCriteria(const std::string& text, bool json) {
    Wanted wanted;
    const std::pair<const char*, int Wanted::*> keys[] = {{json ? "\"lakes\":" : "--lakes ", &Wanted::lakes},
                                                          {json ? "\"trees\":" : "--trees ", &Wanted::trees},
                                                          {json ? "\"min_ore\":" : "--min-ore ", &Wanted::ore},
                                                          {json ? "\"longest_flat\":" : "--longest-flat ", &Wanted::flat}};
    for (const auto& [key, member] : keys) {
        size_t at = text.find(key);
        if (at != std::string::npos)
            wanted.*member = std::atoi(text.c_str() + at + std::string(key).size());
    }
    return wanted;
}

// A final line feed adds no empty line, so "a\nb" and "a\nb\n" both give two lines. Callers to
// whom the last line feed matters test the last byte themselves.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The result of readFile is not looked at, so a file that yields no data counts as empty.
std::string contentOf(const char* path) {
    std::string text;
    readFile(path, [&](const char* data, size_t size) { text.append(data, size); });
    return text;
}

std::string place(const char* path, const std::string& content) {
    return writeFile(path, content) ? std::string("cannot write ") + path : "";
}

// One line, naming `file`: what a refusal must be.
std::string checkRefusal(const std::string& problem, const std::string& file) {
    if (problem.empty() || problem.find('\n') != std::string::npos)
        return "a refusal that is not one line: \"" + problem + "\"";
    // A substring is enough, so a refusal that names the matches file also passes for the
    // checkpoint, whose name is contained in it.
    if (problem.find(file) == std::string::npos)
        return "a refusal that does not name " + file + ": " + problem;
    return "";
}

// The line that ends a shard's output, as docs/formats.md writes it (either spelling of one match).
std::string documentedShardLine(const std::string& criteria, int64_t from, int64_t to, int64_t index, int64_t count,
                                int64_t first, int64_t last, int64_t matches, bool json, bool plural) {
    auto n = [](int64_t value) { return std::to_string(value); };
    // The criteria go in without quotes or escapes, so for this form they must already be a JSON
    // value.
    if (json)
        return "{\"shard\":" + n(index) + ",\"shards\":" + n(count) + ",\"from\":" + n(from) + ",\"to\":" + n(to) +
               ",\"first\":" + n(first) + ",\"last\":" + n(last) + ",\"matches\":" + n(matches) +
               ",\"criteria\":" + criteria + "}";
    // For one match of the checkpoint case's search this gives "# find --lakes 2 --from 0 --to
    // 2999 --shard 1/3: searched seeds 1000 to 1999, 1 match". With `plural` set it ends in "1
    // matches". Empty criteria take their trailing space with them.
    return "# find " + (criteria.empty() ? "" : criteria + " ") + "--from " + n(from) + " --to " + n(to) + " --shard " +
           n(index) + "/" + n(count) + ": searched seeds " + n(first) + " to " + n(last) + ", " + n(matches) +
           (matches == 1 && !plural ? " match" : " matches");
}

// Match lines of one search: each a match line, rising within `first` to `last`, meeting
// `wanted`, and, with `own`, giving its seed's figures.
std::string checkMatches(const std::vector<std::string>& lines, bool json, int64_t first, int64_t last,
                         const Wanted& wanted, bool own) {
    // Starting one below `first` lets a single comparison check both the lower bound and the
    // strict rise. From 1000 on, previous is 999, so seed 1000 passes once and a repeat of it
    // fails.
    int64_t previous = first - 1;
    for (const std::string& line : lines) {
        std::optional<PlainMatch> match = plainMatch(line, json);
        if (!match)
            return "taken, though not a match line: " + line;
        if (match->seed <= previous || match->seed > last)
            return "taken out of order or outside " + std::to_string(first) + " to " + std::to_string(last) + ": " + line;
        if (!wanted.meets(match->figures))
            return "taken, though its search does not ask for it: " + line;
        // Comes last because it generates and surveys a whole world for the line.
        if (own && !(generated(match->seed) == match->figures))
            return "taken with figures that are not its seed's: " + line;
        previous = match->seed;
    }
    return "";
}

uint32_t crcOf(const std::string& text) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// The number after "KEY " on a line of the checkpoint, in `base`; -1 when there is none.
long long checkpointFigure(const std::string& text, const std::string& key, int base = 10) {
    // The key must follow a line feed, so the checkpoint's first line is never taken for a figure.
    // The offset skips the line feed, the key and the space: for "bytes" the number starts 7
    // characters after the match.
    size_t at = text.find("\n" + key + " ");
    return at == std::string::npos ? -1 : std::strtoll(text.c_str() + at + key.size() + 2, nullptr, base);
}

// Compares what resume left on disk with what the input held. The checks common to both forms come
// first, then those that depend on the checkpoint's form.
std::string checkResumed(const std::string& checkpoint, const std::string& given, const Resumed& resumed) {
    std::string held = contentOf(CHECKPOINT_MATCHES);
    std::vector<std::string> lines = linesOf(held);
    if (!held.empty() && held.back() != '\n')
        return "a resumed matches file that does not end at a line's end";
    // `next` is the first seed still to be searched, so 2000, one past the shard's end, means that
    // nothing is left to do.
    if (resumed.next < SHARD_FIRST || resumed.next > SHARD_LAST + 1)
        return "resumed at seed " + std::to_string(resumed.next) + ", outside the shard";
    if (resumed.closed) {
        if (resumed.next != SHARD_LAST + 1 || lines.empty())
            return "a closed output before the shard's end";
        std::string closing = lines.back();
        // Taken off so that the count below and checkMatches see match lines only.
        lines.pop_back();
        if (closing != documentedShardLine("--lakes 2", 0, 2999, 1, 3, SHARD_FIRST, SHARD_LAST,
                                           static_cast<int64_t>(lines.size()), false, false))
            return "a closed output whose last line is not its shard line: " + closing;
    }
    if (static_cast<int64_t>(lines.size()) != resumed.matches)
        return "resumed with " + std::to_string(resumed.matches) + " matches, its matches file holding " +
               std::to_string(lines.size());
    Wanted wanted;
    wanted.lakes = WANTED_LAKES;
    // Only the old form has its figures compared with generated worlds. An input in the new form
    // can carry a correct CRC-32 over made-up figures, and resuming vouches for no more than the
    // bytes.
    bool before = checkpoint.rfind("worldtool find checkpoint 1\n", 0) == 0;
    if (std::string wrong = checkMatches(lines, false, SHARD_FIRST, resumed.next - 1, wanted, before); !wrong.empty())
        return wrong;
    if (before) {
        // The old form's lines after its three, exactly.
        size_t at = 0;
        // Each pass moves `at` to the start of the next line, so after three it stands at the
        // first match line.
        for (int line = 0; line < 3; line++)
            at = checkpoint.find('\n', at) + 1;
        return held == checkpoint.substr(at) ? "" : "a checkpoint of the old form taken up to other lines than its own";
    }
    // The new form vouches for its matches file by its figures, and for itself by its last line.
    long long bytes = checkpointFigure(checkpoint, "bytes");
    size_t checkAt = checkpoint.rfind("check ");
    // The input's matches file may be longer than the checkpoint says: with "bytes 120" and 150
    // bytes given, just the first 120 may remain after resuming.
    if (bytes < 0 || held != given.substr(0, static_cast<size_t>(bytes)))
        return "resumed to other bytes than the first " + std::to_string(bytes) + " of its matches file";
    // The comparison is made in long long, so the -1 for a missing line equals no CRC-32.
    if (checkpointFigure(checkpoint, "crc32", 16) != crcOf(held))
        return "resumed to matches whose CRC-32 is not the checkpoint's";
    // The check line covers every byte before its own start, hence the search for the last "check
    // " in the text.
    if (checkAt == std::string::npos || checkpointFigure(checkpoint, "check", 16) != crcOf(checkpoint.substr(0, checkAt)))
        return "taken up though its check line is not the CRC-32 of the lines before it";
    return "";
}

} // namespace

// Splits at the first NUL byte; later ones belong to the matches file. Without a NUL there is no
// matches file at all, which differs from a NUL at the very end, where the file exists and is
// empty.
std::string checkpointCase(const std::string& input) {
    size_t split = input.find('\0');
    std::string checkpoint = input.substr(0, split);
    bool hasMatches = split != std::string::npos;
    std::string given = hasMatches ? input.substr(split + 1) : "";
    std::string failure = place(CHECKPOINT, checkpoint);
    if (failure.empty() && hasMatches)
        failure = place(CHECKPOINT_MATCHES, given);
    // A file left by an earlier input would otherwise be read with this one, and the result would
    // depend on the order of the inputs.
    if (!hasMatches)
        unlink(CHECKPOINT_MATCHES);
    if (!failure.empty())
        return failure;
    Criteria criteria;
    criteria[Criterion::LAKES] = Span{WANTED_LAKES, WANTED_LAKES};
    // The callback writes the closing line for a given number of matches, with its line feed.
    // checkResumed expects the same text without it.
    SavedSearch search{CHECKPOINT_SEARCH, false, {SHARD_FIRST, SHARD_LAST}, criteria, 0, [](int64_t matches, const Funnel&) {
                           return documentedShardLine("--lakes 2", 0, 2999, 1, 3, SHARD_FIRST, SHARD_LAST, matches,
                                                      false, false) +
                                  "\n";
                       }};
    Resumed resumed{Resumed::FAILED, "not opened"};
    {
        // The inner scope ends this object's life before the checks below read the files back by
        // name.
        MatchFile matches;
        bool made = false;
        if (int error = matches.open(CHECKPOINT_MATCHES, made))
            return "cannot open the matches file: errno " + std::to_string(error);
        resumed = resume(search, CHECKPOINT, matches);
    }
    switch (resumed.end) {
    case Resumed::RESUMED:
        failure = checkResumed(checkpoint, given, resumed);
        break;
    case Resumed::REFUSED:
        failure = checkRefusal(resumed.problem, CHECKPOINT);
        if (failure.empty() && contentOf(CHECKPOINT) != checkpoint)
            failure = "a refused checkpoint changed";
        // The old form is exempt because its match lines stand in the checkpoint itself, which the
        // check above has just found unchanged.
        if (failure.empty() && hasMatches && checkpoint.rfind("worldtool find checkpoint 1\n", 0) != 0 &&
            contentOf(CHECKPOINT_MATCHES) != given)
            failure = "the matches file of a refused checkpoint changed";
        break;
    // A checkpoint was placed before every call, even if an empty one, so starting afresh is as
    // wrong here as failing.
    case Resumed::FRESH:
    case Resumed::FAILED:
    case Resumed::STOPPED:
        failure = "a checkpoint neither taken up nor refused: " + resumed.problem;
        break;
    }
    unlink(CHECKPOINT_MATCHES);
    return failure;
}

// Works out the shard's seeds and its closing line anew from the fields the reader returned, then
// holds the input's own bytes against them.
std::string shardFileCase(const std::string& input) {
    if (std::string failure = place(SHARD_FILE, input); !failure.empty())
        return failure;
    std::string problem;
    std::optional<ShardFile> file = readShardFile(SHARD_FILE, problem);
    if (!file)
        return checkRefusal(problem, SHARD_FILE);
    const ShardLine& shard = file->shard;
    // The documented cut: the first (size mod N) shards one seed longer.
    int64_t size = shard.range.last - shard.range.first + 1, base = size / shard.shard.count;
    // Seeds 0 to 9 in 3 shards give size 10, base 3 and longer 1. Shard 0 gets 0 to 3, shard 1
    // starts at 0 + 3 + 1 = 4 and ends at 6, and shard 2 gets 7 to 9.
    int64_t longer = size % shard.shard.count;
    int64_t first = shard.range.first + shard.shard.index * base + std::min(shard.shard.index, longer);
    int64_t last = first + base + (shard.shard.index < longer ? 1 : 0) - 1;
    std::vector<std::string> lines = linesOf(input);
    if (input.empty() || input.back() != '\n' || lines.empty())
        return "taken, though it does not end with a line feed";
    std::string closing = lines.back();
    lines.pop_back();
    int64_t count = static_cast<int64_t>(lines.size());
    // The two calls differ only for a text line with exactly one match, where either spelling is
    // accepted.
    if (closing != documentedShardLine(shard.criteria, shard.range.first, shard.range.last, shard.shard.index,
                                       shard.shard.count, first, last, count, shard.json, false) &&
        closing != documentedShardLine(shard.criteria, shard.range.first, shard.range.last, shard.shard.index,
                                       shard.shard.count, first, last, count, shard.json, true))
        return "taken with a last line that is not the shard line of its matches: " + closing;
    // Putting the reader's matches and the closing line together must give back the input byte for
    // byte, so nothing may be dropped or rewritten on the way.
    if (shard.matches != count || input != file->matches + closing + "\n")
        return "taken as other matches than its lines";
    return checkMatches(lines, shard.json, first, last, plainCriteria(shard.criteria, shard.json), true);
}

// Sorts the input's lines into match lines and shard lines and compares both with what the reader
// listed. Unlike checkMatches, it asks for no order or range of seeds.
std::string pageMatchesCase(const std::string& input) {
    if (std::string failure = place(PAGE_MATCHES, input); !failure.empty())
        return failure;
    PageMatches matches;
    std::string problem;
    if (!readPageMatches(PAGE_MATCHES, matches, problem))
        return checkRefusal(problem, PAGE_MATCHES);
    std::vector<std::string> listed;
    std::optional<std::string> criteria;
    for (const std::string& line : linesOf(input)) {
        if (plainMatch(line, true)) {
            listed.push_back(line);
        } else if (line.rfind("{\"shard\":", 0) != 0 || line.find("\"seed\"") != std::string::npos) {
            // The search for "seed" catches a match line run together with a shard line, which
            // begins like a shard line but is neither.
            return "taken, though neither a match line nor a shard line: " + line;
        } else if (!criteria) {
            size_t at = line.find(",\"criteria\":");
            // 12 is the length of the key with its comma and colon, and 13 also leaves out the
            // line's closing brace: from ,"criteria":{"lakes":2}} this takes {"lakes":2}. The
            // first shard line decides.
            criteria = at == std::string::npos ? "" : line.substr(at + 12, line.size() - at - 13);
        }
    }
    if (matches.lines != listed)
        return "listed other matches than the file's match lines";
    if (listed.size() > MAX_PAGE_MATCHES)
        return "listed more matches than a page may";
    if (matches.criteria != criteria.value_or(""))
        return "listed with other criteria than its shard lines': " + matches.criteria;
    Wanted wanted = plainCriteria(criteria.value_or(""), true);
    for (const std::string& line : listed) {
        // Never empty, since plainMatch has already accepted every line in `listed`.
        PlainMatch match = *plainMatch(line, true);
        if (!wanted.meets(match.figures))
            return "listed, though its search does not ask for it: " + line;
        if (!(generated(match.seed) == match.figures))
            return "listed with figures that are not its seed's: " + line;
    }
    return "";
}

}  // namespace qm
