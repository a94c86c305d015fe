// The matches file that `page --matches` lists in the page's gallery: the output of find --json,
// of worldtool merge over JSON shards, or of JSON shards one after the other. Every line is a
// match line or a shard line; every match meets the search's criteria (where a shard line gives
// them) and gives its seed's own figures; the matches before a shard line are those it counts,
// in order within its shard.
#pragma once

#include "worldtool/pagefile.h"

#include <cstddef>
#include <string>

namespace qm {

// More matches than a gallery can show, and than a page should carry (about 70 bytes each).
constexpr size_t MAX_PAGE_MATCHES = 100000;

// Reads the matches file at `path` into `matches`. Returns whether it holds what it must, else
// sets `problem` to one line naming the file and, where one is wrong, the line ("FILE:LINE: why").
bool readPageMatches(const std::string& path, PageMatches& matches, std::string& problem);

}  // namespace qm
