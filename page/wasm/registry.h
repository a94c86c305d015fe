// The module's node registry, which every entry point reads nodes from.
#pragma once

namespace qm {

class Registry;

// The node list of the game directory the page was made in, as addNode registered it; its warnings
// are kept for the answer (page/wasm/log.h).
Registry& pageRegistry();

}  // namespace qm
