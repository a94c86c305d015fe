// worldtool generate: the world of a given seed, exactly as server writes it when the clock
// reads that value, through the same generation code but without reading the clock.
#include "core/fileerror.h"
#include "core/game.h"
#include "core/map.h"
#include "core/printable.h"
#include "core/save.h"
#include "core/worldfiles.h"
#include "terrain/seedworld.h"
#include "worldtool/commands.h"
#include "worldtool/options.h"

#include <cstdint>
#include <optional>

namespace qm {

namespace {

const char* const COMMAND = "generate";

const char* const HELP =
    "usage: worldtool generate --seed S [-o MAP]\n"
    "Generates the world of seed S, exactly as server does when the clock reads S, and writes it\n"
    "as a whole, as server does: to world/map with S in world/seed, or with -o to MAP alone.\n"
    "The seed file's number gives the world back. Past 2038 the clock no longer fits: server's\n"
    "seed is then the clock's low 32 bits read as a signed number, which is what its seed file holds.\n\n"
    "  --seed S           -2147483648 to 2147483647\n"
    "  -o, --output MAP   where to write the map instead (no seed file is written then); \"-\" for\n"
    "                     standard output; a device, FIFO or symlink is written through\n";

const std::vector<ExitStatus> EXIT_STATUSES = {
    {STATUS_OK, "the world is written"},
    {STATUS_FAILED, "a mistake on the command line, a node list without the nodes the generator places, or a file "
                    "that cannot be written; the pair in world/ is then as it was"},
};

// Logs the failure and returns false, so that writeWorld can report and give up in one return
// statement.
bool failed(const char* path, int error) {
    log(std::string(COMMAND) + ": " + writeFailure(path, error), LOG_ERROR);
    return false;
}

// As server writes it: the pair under the world's lock, the map first, the seed once it stands.
bool writeWorld(int32_t seed, const Map& map) {
    // Declared before the world write, so it is destroyed after it: the lock object outlives the
    // write on every way out of the function.
    WorldLock lock;
    WorldWrite world;
    // An error of 0 means success throughout. The lock is taken before anything is prepared, so a
    // failure here returns with neither file begun.
    if (int error = lock.take())
        return failed(WORLD_LOCK_PATH, error);
    // Both files are prepared before either is committed, and the first error skips the steps
    // after it. A map that cannot be prepared therefore never reaches commit, even though the seed
    // was already prepared.
    int error = world.prepareSeed(seed);
    if (!error)
        error = world.prepareMap(&map);
    if (!error)
        error = world.commit();
    // Any of the three steps may have set the error, so the path to name in the message is asked
    // of the world write itself.
    return error ? failed(world.failedPath(), error) : true;
}

} // namespace

int generateCommand(int argc, char** argv, FILE* out) {
    long long seedValue = 0;
    bool seedGiven = false;
    std::string output;
    // The limits are those of int32_t, so the value taken here fits the narrower type the
    // generator is given: 2147483647 is accepted, 2147483648 is not.
    auto takeSeed = wholeNumber(COMMAND, "--seed", INT32_MIN, INT32_MAX, seedValue);
    std::vector<Option> options = {
        {"--seed", nullptr, true, [&](const char* value) {
             // Whether a seed was given is kept apart from its value, because 0 is a valid seed
             // and also what seedValue starts as.
             seedGiven = takeSeed(value);
             return seedGiven;
         }},
        outputOption(COMMAND, output),
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 0),
                                               withExitStatuses(HELP, EXIT_STATUSES).c_str(), out))
        return *status;
    // Asked only after stopStatus has had its say, so a command line that already ended the
    // command is not also told that the seed is missing.
    if (!seedGiven) {
        usageError(COMMAND, "--seed is required");
        return STATUS_FAILED;
    }
    // Loses nothing, since takeSeed was given the int32_t range.
    int32_t seed = static_cast<int32_t>(seedValue);

    const Registry& registry = startGame();
    // Checked before generating, because the generator places nodes from this registry; a list
    // that lacks them ends the command with no output written.
    if (!haveGeneratorNodes(registry, COMMAND))
        return STATUS_FAILED;
    Map map;
    generateSeedWorld(registry, &map, seed);
    // An empty output means that -o was not given, and the map and seed go to world/ under the
    // lock. Otherwise the map's text alone goes to the named output, without the world's lock or a
    // seed file.
    if (output.empty() ? !writeWorld(seed, map) : !writeOutput(COMMAND, output, formatMap(&map), out))
        return STATUS_FAILED;
    // Reached only once the writing has succeeded; the message names the default map path or the
    // output, whichever was written.
    log("Generated the world of seed " + std::to_string(seed) + " into " +
        (output.empty() ? std::string(MAP_PATH) : printable(outputName(output))));
    return STATUS_OK;
}

}  // namespace qm
