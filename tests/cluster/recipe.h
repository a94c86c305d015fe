// What the tests of the cluster recipes share: the recipe blocks read from docs/many-machines.md
// with the values a test run needs put in, and finding the processes of a shard at work.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qm {

// The `index`-th fenced code block under the heading `heading` of docs/many-machines.md (the
// whole heading line, "## GNU parallel"), each `from` replaced by its `to`. A `from` the block
// lacks fails the test: the recipe changed, and the test must follow it.
std::string docRecipe(const std::string& heading, int index,
                      const std::vector<std::pair<std::string, std::string>>& changes);

// The processes working in `dir` whose command line holds `words` one after the other.
std::vector<pid_t> processesWith(const std::vector<std::string>& words, const std::string& dir);

// The one process that processesWith(words, dir) finds, once it has used `seconds` of processor
// time more than when it was found: a search whose checkpoint is written has then searched
// seeds past its first. 0 when there is not exactly one, or it ends first.
pid_t onceSearching(const std::vector<std::string>& words, const std::string& dir, double seconds);

// The processors this process may run on.
int usableCores();

}  // namespace qm
