// Helpers of the cluster recipe tests.
#include "tests/cluster/recipe.h"

#include "tests/support/gamedir.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <unistd.h>

namespace qm {

// Cuts runnable recipe text out of the document and watches the processes that it starts through
// /proc. docRecipe reads the document line by line and then edits the block it kept. onceSearching
// takes a single match from processesWith and polls its processor time with cpuSeconds, where a
// process that has ended reads as -1 and not as an error.
std::string docRecipe(const std::string& heading, int index,
                      const std::vector<std::pair<std::string, std::string>>& changes) {
    std::istringstream doc(readFile(MANY_MACHINES_DOC));
    std::string line, block;
    bool under = false, inside = false;
    int seen = 0;
    while (std::getline(doc, line)) {
        // Inside a fence a line starting with # is a shell comment, so only lines outside one
        // count as headings.
        if (!inside && line.rfind("#", 0) == 0) {
            if (under)
                break;
            under = line == heading;
        } else if (under && line.rfind("```", 0) == 0) {
            inside = !inside;
            // seen counts the closed blocks: for index 1 the first closing fence makes it 1, the
            // second block's lines are kept, and its closing fence ends the read.
            if (!inside && seen++ == index)
                break;
        } else if (under && inside && seen == index) {
            block += line + "\n";
        }
    }
    if (block.empty())
        ADD_FAILURE() << MANY_MACHINES_DOC << " has no code block " << index << " under \"" << heading << "\"";
    for (const auto& [from, to] : changes) {
        if (block.find(from) == std::string::npos)
            ADD_FAILURE() << "the recipe under \"" << heading << "\" no longer holds \"" << from << "\":\n" << block;
        // The search goes on after the text put in, so a change whose new value holds the old one,
        // such as shards=4096 to itself, still ends.
        for (size_t at = block.find(from); at != std::string::npos; at = block.find(from, at + to.size()))
            block.replace(at, from.size(), to);
    }
    return block;
}

std::vector<pid_t> processesWith(const std::vector<std::string>& words, const std::string& dir) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "cmdline");
        std::vector<std::string> argv;
        for (std::string arg; std::getline(in, arg, '\0');)
            argv.push_back(arg);
        std::error_code gone;
        // A process may end during the scan; the error code turns that into no match instead of an
        // exception.
        bool there = std::filesystem::equivalent(std::filesystem::read_symlink(entry.path() / "cwd", gone), dir, gone);
        if (there && std::search(argv.begin(), argv.end(), words.begin(), words.end()) != argv.end())
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

namespace {

constexpr int SEARCHING_SECONDS = 120; // a bound for a failure message, not a guess of the time

// The processor time, user and system, that process `pid` has used in seconds; -1 once it has
// ended.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in parentheses and may hold anything.
    size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(name + 1));
    std::string state;
    long long skipped, user = 0, system = 0;
    fields >> state;
    // Skips ten numbers, fields 4 to 13, which leaves user and system time, 14 and 15, next.
    for (int field = 4; field <= 13; field++) // the parent's pid to the children's major faults
        fields >> skipped;
    fields >> user >> system;
    // A zombie keeps its stat file until it is reaped, so its state counts as ended too.
    if (!fields || state == "Z")
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

pid_t onceSearching(const std::vector<std::string>& words, const std::string& dir, double seconds) {
    std::vector<pid_t> found = processesWith(words, dir);
    if (found.size() != 1)
        return 0;
    pid_t pid = found.front();
    double start = cpuSeconds(pid);
    waitUntil(
        [&] {
            double used = cpuSeconds(pid);
            return used < 0 || used >= start + seconds;
        },
        SEARCHING_SECONDS);
    // The wait also stops when the process ends or time runs out, so the time used is read once
    // more.
    return start >= 0 && cpuSeconds(pid) >= start + seconds ? pid : 0;
}

int usableCores() {
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

}  // namespace qm
