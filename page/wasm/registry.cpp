// The node list of the game directory the page was made in, registered in the module in id
// order, so that an id means here what it meant there: the generator and the map reader look
// nodes up in this registry as they do in the programs.
#include "page/wasm/exchange.h"

#include "core/node.h"
#include "terrain/nodenames.h"

// Registers the node named by the input bytes; returns its id, or -1 when the registry is full.
PAGE_EXPORT int addNode(int red, int green, int blue) {
    if (nextid >= NODELIST_SIZE)
        return -1;
    return (new Node(pageInput(), red, green, blue))->id;
}

// Answers the generator's node names that the registry lacks, comma-separated; empty when none.
PAGE_EXPORT int missingNodes() { return answer(missingGeneratorNodes()); }
