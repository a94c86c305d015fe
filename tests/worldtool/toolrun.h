// Running the real worldtool in a test's game directory, and the map texts the tests feed it.
#pragma once

#include "tests/support/gamedir.h"
#include "tests/support/maptext.h"
#include "tests/support/process.h"

#include <functional>
#include <string>
#include <vector>

// Runs worldtool with `args` in `dir`; its results are in `out`, its log lines in `err`.
Outcome worldtool(const GameDir& dir, const std::vector<std::string>& args, std::vector<std::string> env = {});

// The number of ERROR lines in a log.
int errorLines(const std::string& log);

// The id the shipped node list gives a node name (its line number), as the programs register it.
int shippedId(const std::string& name);

// The lines of a text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);
