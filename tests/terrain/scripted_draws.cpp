// The scripted draw source (script first, then the repeated pattern, else a test failure), and
// the generator run on it.
#include "tests/terrain/scripted_draws.h"

#include "terrain/terrain.h"

#include <gtest/gtest.h>

namespace qm {

int ScriptedDraws::operator()() {
    long at = taken++;
    if (at < static_cast<long>(script.size()))
        return script[at];
    if (!pattern.empty() && at < limit)
        return pattern[(at - script.size()) % pattern.size()];
    ADD_FAILURE() << "draw " << taken << " asked of a script of " << (pattern.empty() ? script.size() : limit)
                  << " draws";
    throw ScriptExhausted();
}

bool generate(const Registry& registry, Map& map, ScriptedDraws& draws) {
    try {
        generateTerrain(registry, &map, draws);
        return true;
    } catch (const ScriptExhausted&) {
        return false;
    }
}

}  // namespace qm
