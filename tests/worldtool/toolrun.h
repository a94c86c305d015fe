// Running the real worldtool in a test's game directory, and the map texts the tests feed it.
#pragma once

#include "tests/support/gamedir.h"
#include "tests/support/maptext.h"
#include "tests/support/process.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm {

// Runs worldtool with `args` in `dir`; its results are in `out`, its log lines in `err`.
Outcome worldtool(const GameDir& dir, const std::vector<std::string>& args, std::vector<std::string> env = {});

// Whether the process is stopped (by SIGSTOP, as the fault shim's STOP does), as /proc tells.
bool isStopped(pid_t pid);

// The number of ERROR lines in a log.
int errorLines(const std::string& log);

// The id the shipped node list gives a node name (its line number), as the programs register it.
int shippedId(const std::string& name);

// The lines of a text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);

// Two lists one after the other, for argument lists and expectations.
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A shard of a search as its closing line tells it: find's criteria (option and value pairs), the
// form, the whole range, which shard of how many, its seeds and its number of matches.
struct ShardOfSearch {
    std::vector<std::string> criteria;
    bool json;
    int64_t from, to;
    int64_t index, count;
    int64_t first, last;
    size_t matches;
};

// The line that ends the shard's output, written here as docs/formats.md documents it: each
// criterion in JSON by its option's name ("--min-ore" as "min_ore"), a plain N as a number, a
// range as text.
std::string documentedShardLine(const ShardOfSearch& shard);

}  // namespace qm
