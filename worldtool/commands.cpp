// What the subcommands share.
#include "worldtool/commands.h"

#include "core/game.h"
#include "core/load.h"
#include "core/map.h"
#include "worldtool/textfile.h"

void startGame() { GameInit(WORLDTOOL_LABEL); }

bool readMap(const std::string& command, const std::string& path, Map& map, std::string* text) {
    std::string content;
    if (int error = readTextFile(path, content)) {
        log(command + ": " + readFailure(path, error), LOG_ERROR);
        return false;
    }
    loadMapText(&map, content.data(), static_cast<long>(content.size()));
    if (text)
        *text = std::move(content);
    return true;
}
