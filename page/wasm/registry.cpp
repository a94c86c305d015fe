// The node list of the game directory the page was made in, registered in the module's own
// registry in id order, so that an id means here what it meant there: the generator and the map
// reader look nodes up in it as they do in the programs.
#include "page/wasm/registry.h"

#include "page/wasm/exchange.h"
#include "page/wasm/log.h"

#include "core/node.h"
#include "terrain/nodenames.h"

namespace qm {

namespace {

Registry registry(keepLogLine);

} // namespace

Registry& pageRegistry() { return registry; }

// Registers the node named by the input bytes: answers {"id": its id}, or refuses when the
// registry is full.
PAGE_EXPORT int addNode(int red, int green, int blue) {
    if (registry.full())
        return refuse("the node list is full");
    int id = (new Node(registry, pageInput(), red, green, blue))->id;
    return answer([&](JsonWriter& json) { json.key("id").number(id); });
}

// Answers {"missing": [the generator's node names that the registry lacks]}, empty when none.
PAGE_EXPORT int missingNodes() {
    return answer([](JsonWriter& json) {
        json.key("missing").beginArray();
        for (const char* name : GENERATED_NODES)
            if (!registry.findByName(name))
                json.string(name);
        json.endArray();
    });
}

}  // namespace qm
