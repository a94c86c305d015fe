// What the subcommands share.
#include "commands.h"

#include "game.h"
#include "load.h"
#include "map.h"
#include "textfile.h"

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
