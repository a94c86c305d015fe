// The node list of the game directory the page was made in, registered in the module in id
// order, so that an id means here what it meant there: the generator and the map reader look
// nodes up in this registry as they do in the programs.
#include "page/wasm/exchange.h"

#include "core/node.h"
#include "terrain/nodenames.h"

// Registers the node named by the input bytes: answers {"id": its id}, or refuses when the
// registry is full.
PAGE_EXPORT int addNode(int red, int green, int blue) {
    if (nextid >= NODELIST_SIZE)
        return refuse("the node list is full");
    int id = (new Node(pageInput(), red, green, blue))->id;
    return answer([&](JsonWriter& json) { json.key("id").number(id); });
}

// Answers {"missing": [the generator's node names that the registry lacks]}, empty when none.
PAGE_EXPORT int missingNodes() {
    return answer([](JsonWriter& json) {
        json.key("missing").beginArray();
        for (const char* name : GENERATED_NODES)
            if (!Node::findNodeByName(name))
                json.string(name);
        json.endArray();
    });
}
