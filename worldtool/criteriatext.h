// A search's criteria in find's own words: as its options ("--lakes 2 --min-ore 10") and as a
// JSON object ({"lakes":2,"min_ore":10}), written and read back, for shard lines, checkpoints and
// the messages about them.
#pragma once

#include "seedsearch/criteria.h"

#include <optional>
#include <string>
#include <string_view>

// The criteria as find's options, in find's order ("--lakes 2 --min-ore 10"; "" for none).
std::string criteriaOptions(const Criteria& criteria);
// The criteria as a JSON object ({"lakes":2,"min_ore":10}; {} for none).
std::string criteriaJson(const Criteria& criteria);

// The criteria that `text` holds when it is exactly what criteriaJson (json) or criteriaOptions
// writes for some criteria; nothing for any other text.
std::optional<Criteria> readCriteria(std::string_view text, bool json);
