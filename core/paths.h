// The fixed files through which the programs meet, relative to the game directory they run in.
#pragma once

namespace qm {

constexpr const char* MOD_COMMAND = "lua builtin/init.lua";
constexpr const char* NODELIST_PATH = "tmp/nodelist";
constexpr const char* MAP_PATH = "world/map";
constexpr const char* SEED_PATH = "world/seed";
// Held by a writer of the world from before it draws the seed until both files are in place.
constexpr const char* WORLD_LOCK_PATH = "world/.lock";

}  // namespace qm
