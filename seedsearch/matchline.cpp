// Match lines written.
#include "seedsearch/matchline.h"

std::string matchLine(const Match& match, bool json) {
    const Figures& f = match.figures;
    if (json)
        return "{\"seed\":" + std::to_string(match.seed) + ",\"lakes\":" + std::to_string(f.lakes) +
               ",\"trees\":" + std::to_string(f.trees) + ",\"ore\":" + std::to_string(f.ore) +
               ",\"longest_flat\":" + std::to_string(f.longestFlat) + "}\n";
    return "seed " + std::to_string(match.seed) + ": lakes " + std::to_string(f.lakes) + ", trees " +
           std::to_string(f.trees) + ", ore " + std::to_string(f.ore) + ", longest flat " +
           std::to_string(f.longestFlat) + "\n";
}
