// The names of the nodes the generator places, which the base mod defines; tools that read
// generated worlds name them from here too.
#pragma once

#include <string>

namespace qm {

class Registry;

constexpr const char* AIR_NODE = "quillonmarsh:air";
constexpr const char* GRASS_NODE = "quillonmarsh:grass";
constexpr const char* DIRT_NODE = "quillonmarsh:dirt";
constexpr const char* STONE_NODE = "quillonmarsh:stone";
constexpr const char* MESE_NODE = "quillonmarsh:mese";
constexpr const char* BEDROCK_NODE = "quillonmarsh:bedrock";
constexpr const char* SAND_NODE = "quillonmarsh:sand";
constexpr const char* WATER_NODE = "quillonmarsh:water";
constexpr const char* WOOD_NODE = "quillonmarsh:wood";
constexpr const char* LEAVES_NODE = "quillonmarsh:leaves";

constexpr const char* GENERATED_NODES[] = {AIR_NODE,     GRASS_NODE, DIRT_NODE,  STONE_NODE, MESE_NODE,
                                           BEDROCK_NODE, SAND_NODE,  WATER_NODE, WOOD_NODE,  LEAVES_NODE};

// The names above that `registry` lacks, comma-separated (empty when it has them all), for a
// refusal before generating: a world without them would warn at each use of each.
std::string missingGeneratorNodes(const Registry& registry);

}  // namespace qm
