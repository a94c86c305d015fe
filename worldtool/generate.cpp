// worldtool generate: the world of a given seed, exactly as server writes it when the clock
// reads that value, through the same generation code but without reading the clock.
#include "worldtool/commands.h"
#include "core/game.h"
#include "core/map.h"
#include "worldtool/options.h"
#include "core/paths.h"
#include "core/replacefile.h"
#include "core/save.h"
#include "terrain/seedworld.h"

#include <cstdint>
#include <optional>

namespace {

const char* const COMMAND = "generate";

const char* const HELP =
    "usage: worldtool generate --seed S [-o MAP]\n"
    "Generates the world of seed S, exactly as server does when the clock reads S, and writes it\n"
    "as a whole, as server does: to world/map with S in world/seed, or with -o to MAP alone.\n"
    "The seed file's number gives the world back. Past 2038 the clock no longer fits: server's\n"
    "seed is then the clock's low 32 bits read as a signed number, which is what its seed file holds.\n\n"
    "  --seed S           -2147483648 to 2147483647\n"
    "  -o, --output MAP   where to write the map instead (no seed file is written then)\n";

bool write(const std::string& path, const std::string& content) {
    if (int error = replaceFile(path, content)) {
        log(std::string(COMMAND) + ": " + writeFailure(path, error), LOG_ERROR);
        return false;
    }
    return true;
}

} // namespace

int generateCommand(int argc, char** argv, FILE* out) {
    long long seedValue = 0;
    bool seedGiven = false;
    std::string output;
    auto takeSeed = wholeNumber(COMMAND, "--seed", INT32_MIN, INT32_MAX, seedValue);
    std::vector<Option> options = {
        {"--seed", nullptr, true, [&](const char* value) {
             seedGiven = takeSeed(value);
             return seedGiven;
         }},
        {"--output", "-o", true, [&](const char* value) { output = value; return true; }},
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 0), HELP, out))
        return *status;
    if (!seedGiven) {
        usageError(COMMAND, "--seed is required");
        return STATUS_FAILED;
    }
    int32_t seed = static_cast<int32_t>(seedValue);

    startGame();
    Map map;
    generateSeedWorld(&map, seed);
    // In the game directory the pair stays consistent: the seed file names the map beside it.
    if (output.empty() && !(write(SEED_PATH, std::to_string(seed)) && write(MAP_PATH, formatMap(&map))))
        return STATUS_FAILED;
    if (!output.empty() && !write(output, formatMap(&map)))
        return STATUS_FAILED;
    log("Generated the world of seed " + std::to_string(seed) + " into " + (output.empty() ? MAP_PATH : output));
    return STATUS_OK;
}
