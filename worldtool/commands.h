// The subcommands of worldtool and what they share: start-up, exit statuses, reading maps.
#pragma once

#include <cstdio>
#include <string>

class Map;

constexpr const char* WORLDTOOL_LABEL = "WORLDTOOL";

// Exit statuses: a check that finds a difference or a deviation (or shards that do not fit
// together) answers 1, a failure 2.
constexpr int STATUS_OK = 0;
constexpr int STATUS_DIFFERENT = 1;
constexpr int STATUS_FAILED = 2;
constexpr int STATUS_INTERRUPTED = 130; // the shell's status for a run ended by Ctrl-C

// Each takes the subcommand's own argv (argv[0] is its name) and writes its results to `out`.
int renderCommand(int argc, char** argv, FILE* out);
int infoCommand(int argc, char** argv, FILE* out);
int generateCommand(int argc, char** argv, FILE* out);
int diffCommand(int argc, char** argv, FILE* out);
int findCommand(int argc, char** argv, FILE* out);
int mergeCommand(int argc, char** argv, FILE* out);

// The start-up that every program of the game runs: mod script, then the node registry.
void startGame();

// Reads the map file at `path` through the core's reader into `map`, keeping its text in `text`
// when asked. On failure logs one ERROR line for `command` and returns false.
bool readMap(const std::string& command, const std::string& path, Map& map, std::string* text = nullptr);
