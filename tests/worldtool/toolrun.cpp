// Helpers for the worldtool tests.
#include "tests/worldtool/toolrun.h"
#include "tests/support/maptext.h"

#include "core/map.h"
#include "tests/support/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qm {

Outcome worldtool(const GameDir& dir, const std::vector<std::string>& args, std::vector<std::string> env) {
    std::vector<std::string> argv = {WORLDTOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    Command command(argv, dir.path());
    command.env = std::move(env);
    return run(command);
}

// Once the process is gone the file cannot be opened, the line stays empty and the answer is
// false.
bool isStopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "PID (COMMAND) STATE ...": the command may hold spaces and parentheses, the state follows the last ")".
    size_t end = line.rfind(')');
    // The state letter is two past the parenthesis, after a space: in "7 (a) b) T 1" the last ")"
    // leads to T. The length check keeps a cut-off line from being read past its end.
    return end != std::string::npos && line.size() > end + 2 && line[end + 2] == 'T';
}

int errorLines(const std::string& log) {
    int count = 0;
    // Only a line that starts with the coloured prefix counts, not one that quotes it further on.
    for (const std::string& line : linesOf(log))
        count += line.rfind("\x1b[31m\x1b[1mERROR[WORLDTOOL]: ", 0) == 0;
    return count;
}

// Ids start at 1, so a name on the third line gets 3. An unknown name fails the test but still
// returns, with 0, which no line has.
int shippedId(const std::string& name) {
    std::vector<std::string> lines = linesOf(shippedNodeList());
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].substr(0, lines[i].find(' ')) == name)
            return static_cast<int>(i) + 1;
    ADD_FAILURE() << name << " is not in the shipped node list";
    return 0;
}

// A line feed at the end adds no empty line, but empty lines in between are kept, so positions in
// the list still match line numbers. An empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string documentedShardLine(const ShardOfSearch& shard) {
    auto n = [](int64_t value) { return std::to_string(value); };
    std::string options, json;
    // Criteria are read in pairs; comparing i + 1 with the size also copes with an empty list,
    // where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < shard.criteria.size(); i += 2) {
        options += shard.criteria[i] + " " + shard.criteria[i + 1] + " ";
        std::string key = shard.criteria[i].substr(2); // "--min-ore" as "min_ore"
        std::replace(key.begin(), key.end(), '-', '_');
        // Exactly N as a number, a range as its text.
        const std::string& values = shard.criteria[i + 1];
        bool number = values.find("..") == std::string::npos;
        // The option "--min-ore" with "3" gives "min_ore":3, and with "2..5" gives
        // "min_ore":"2..5"; a comma precedes every pair but the first.
        json += (i ? "," : "") + ("\"" + key + "\":") + (number ? values : "\"" + values + "\"");
    }
    std::string matches = n(static_cast<int64_t>(shard.matches));
    if (shard.json)
        return "{\"shard\":" + n(shard.index) + ",\"shards\":" + n(shard.count) + ",\"from\":" + n(shard.from) +
               ",\"to\":" + n(shard.to) + ",\"first\":" + n(shard.first) + ",\"last\":" + n(shard.last) +
               ",\"matches\":" + matches + ",\"criteria\":{" + json + "}}\n";
    // Each option already ends in a space, so "--from" follows directly even without criteria.
    return "# find " + options + "--from " + n(shard.from) + " --to " + n(shard.to) + " --shard " + n(shard.index) +
           "/" + n(shard.count) + ": searched seeds " + n(shard.first) + " to " + n(shard.last) + ", " + matches +
           (shard.matches == 1 ? " match\n" : " matches\n");
}

}  // namespace qm
