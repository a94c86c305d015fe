// The output of one shard of a search (find --shard), read back for merge: its match lines, each
// checked against the search's criteria and its seed's own figures, and the shard line it ends
// with, which must count them.
#pragma once

#include "worldtool/shardline.h"

#include <optional>
#include <string>

namespace qm {

struct ShardFile {
    std::string path;
    ShardLine shard;
    std::string matches; // the match lines, each with its line feed
};

// Reads the shard output at `path`. Returns it when it is whole and true, or nothing with
// `problem` set to one line that names the file (and the line, where one is wrong).
std::optional<ShardFile> readShardFile(const std::string& path, std::string& problem);

}  // namespace qm
