// The start-up sequence every program runs first, and the console log it names the process for.
#pragma once

#include "core/log.h"

#include <string>

namespace qm {

// Names the process, runs the mod script and fills the node registry.
void GameInit(const std::string& label);

}  // namespace qm
