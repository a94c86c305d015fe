// The format checker against the map file itself: a text passes exactly when reading it and
// writing the map back gives the same bytes. Checked over many randomly damaged worlds.
#include "core/mapreader.h"
#include "core/map.h"
#include "core/mapcheck.h"
#include "terrain/mapgen.h"
#include "core/node.h"
#include "tests/support/registry.h"
#include "core/save.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace qm {

namespace {

constexpr int WORLDS = 50;
constexpr int DAMAGED_TEXTS = 5000;
const std::string ALPHABET("  \n\r\t0123456789-+x\0", 19);

std::string readAndWriteBack(const Registry& registry, const std::string& text) {
    Map map;
    loadMapText(registry, &map, text.data(), static_cast<long>(text.size()));
    return formatMap(&map);
}

TEST(MapCheck, PassesExactlyTheTextsThatReadAndWriteBackUnchanged) {
    const Registry& registry = shippedRegistry();
    std::vector<std::string> worlds;
    for (int seed = 0; seed < WORLDS; seed++) {
        Map world;
        std::srand(static_cast<unsigned>(seed));
        Mapgen generate(registry, &world);
        worlds.push_back(formatMap(&world));
    }
    std::mt19937 random(20240601);
    int passed = 0;
    for (int i = 0; i < DAMAGED_TEXTS; i++) {
        std::string text = worlds[i % WORLDS];
        int edits = static_cast<int>(random() % 3); // none now and then: the untouched world passes too
        for (int e = 0; e < edits; e++) {
            size_t at = random() % (text.size() + 1);
            char c = ALPHABET[random() % ALPHABET.size()];
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = c;
            }
        }
        bool wellFormed = checkMapText(text, registry.size()).empty();
        ASSERT_EQ(wellFormed, readAndWriteBack(registry, text) == text) << "text " << i << ":\n" << text;
        passed += wellFormed;
    }
    EXPECT_GT(passed, DAMAGED_TEXTS / 4) << "the texts that pass are tested too";
    EXPECT_LT(passed, DAMAGED_TEXTS * 3 / 4) << "and the ones that do not";
}

} // namespace

}  // namespace qm
