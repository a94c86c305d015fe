// The game's registry: the one that start-up fills and the programs read, its warnings on the
// console log, and the game's names for it.
#include "core/node.h"

#include "core/log.h"

namespace qm {

// The registry sits in a union, whose destructor leaves it alone: it is never destroyed, so no
// node is freed at exit while something may still use it. Made before any code runs, and so are
// the names bound to its table and count.
struct DefaultRegistry {
    union {
        Registry registry;
    };

    constexpr DefaultRegistry() : registry(log) {}
    ~DefaultRegistry() {}

    static DefaultRegistry instance;
    static constexpr Node* (&table())[NODELIST_SIZE] { return instance.registry.table; }
    static constexpr int& count() { return instance.registry.count; }
};

DefaultRegistry DefaultRegistry::instance;

Registry& defaultRegistry() { return DefaultRegistry::instance.registry; }

Node* (&nodelist)[NODELIST_SIZE] = DefaultRegistry::table();
int& nextid = DefaultRegistry::count();

Node::Node(const std::string& name, int red, int green, int blue) : Node(defaultRegistry(), name, red, green, blue) {}

Node* Node::getNodeById(int id) { return defaultRegistry().byId(id); }

Node* Node::getNodeByName(const std::string& name) { return defaultRegistry().byName(name); }

}  // namespace qm
