// Taking a search up where its checkpoint left it: the checkpoint read and held to the search,
// its matches checked line by line against the search (and against the figures that the
// checkpoint records of them or, in a checkpoint of version 1, which records none, against each
// seed's own figures), and the matches file cut back to what the checkpoint says, so that the
// search goes on exactly as if it had never stopped. A stop signal while it reads ends the
// reading at once, the checkpoint left as it was.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/seedsearch.h"
#include "worldtool/matchfile.h"
#include "worldtool/shard.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm {

// The search a checkpoint must belong to: the search of this run.
struct SavedSearch {
    std::string words; // the search in find's own words, as the checkpoint's search line gives it
    bool json;
    SeedRange seeds; // the seeds this run searches (those of `listed` among them, where it is set)
    Criteria criteria;
    int64_t limit; // 0 for none
    // The line that ends the whole output after that many matches and that funnel ("" for
    // none): the shard line.
    std::function<std::string(int64_t matches, const Funnel& funnel)> closing;
    const std::vector<int32_t>* listed = nullptr; // the seeds of a search of a list
    bool funnel = false;                          // whether the checkpoint keeps a funnel
    // The seeds searched before seed `next`, for the funnel's count of them.
    std::function<int64_t(int64_t next)> searchedBefore = nullptr;
};

struct Resumed {
    enum End {
        FRESH,   // no checkpoint there yet: the matches file emptied
        RESUMED, // the matches file holds what the checkpoint says, and nothing after it
        REFUSED, // a checkpoint of another search, or a damaged one: the checkpoint left as it was
        FAILED,  // a file could not be read or written
        STOPPED, // a stop signal came while it was read: the checkpoint left as it was
    };
    End end;
    std::string problem;   // REFUSED and FAILED: the error line's words, naming the file
    int64_t next = 0;      // RESUMED: every seed before this one was searched
    int64_t matches = 0;   // RESUMED: the match lines the matches file holds
    bool closed = false;   // RESUMED: the matches file ends with the line that ends the output
    Funnel funnel{};       // RESUMED, for a search with a funnel: its counts so far
};

// Reads the checkpoint at `path` for `search`; `matches` is its matches file (matchesFileOf the
// path), open and locked. A checkpoint of version 1 has its match lines written into `matches`.
Resumed resume(const SavedSearch& search, const std::string& path, MatchFile& matches);

}  // namespace qm
