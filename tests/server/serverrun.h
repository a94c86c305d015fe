// Running the real server from tests: a chosen clock, injected faults, the world it should have
// written, and what a run left in "world".
#pragma once

#include "tests/support/gamedir.h"
#include "tests/support/loglines.h"
#include "tests/support/process.h"

#include <string>
#include <vector>

namespace qm {

// One injected fault, as the fault shim reads it (see faultshim.c).
struct Fault {
    std::string call;    // open, fopen, write, fsync, close, rename or link
    std::string pattern; // fnmatch pattern for the absolute path
    int at = 1;          // the matching call that fails
    std::string action;  // ENOSPC, EIO, EACCES or STOP
};

// The server in `dir` with its clock at `seconds`, the given arguments, environment and fault.
Command serverCommand(const GameDir& dir, long long seconds, std::vector<std::string> args = {},
                      std::vector<std::string> env = {}, const Fault* fault = nullptr);

// The lines of a run in which nothing goes wrong, in order.
std::string cleanRunLog();

// What a server run does in-process when it registers the nodes of `nodelist` and generates
// the world of `seed`: the map text it writes and what it logs on the way.
struct Generation {
    std::string map;
    std::string registrationLog; // between "Initializing Nodes" and "Starting"
    std::string generationLog;   // between "Generating Map" and "Saving Map"
};
Generation generate(int seed, const std::string& nodelist);

// The map text of `seed` with the shipped game's nodes.
std::string generatedMap(int seed);
// The same for `count` seeds from `first` on, under one registry.
std::vector<std::string> generatedMaps(int first, int count);

// A short fingerprint of a map text, as the map watcher prints it.
unsigned long long mapHash(const std::string& text);

// The entries of "world" other than "map", "seed" and the lock ".lock": temporaries a run left behind.
std::vector<std::string> leftovers(const GameDir& dir);

// Waits until the process runs the program at `path` (it has been executed), or has already
// ended: a run can be over before the first look, and its outcome then tells how it went.
void waitUntilRunning(pid_t pid, const std::string& path);

}  // namespace qm
