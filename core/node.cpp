// A node registry: registration and the lookups, its warnings to the sink it was given.
#include "core/node.h"

#include "core/log.h"

namespace qm {

// Fills and searches the registry's table, where a node's index equals its id. The constructor
// stores the new node at the current count and then raises the count, so ids run from 0 without
// gaps and the lookups scan only filled slots. A name that is not found leads through one warning
// to the unknown node.
Node::Node(Registry& registry, const std::string& name, int red, int green, int blue)
    : red(static_cast<float>(red) / 255.0f),
      green(static_cast<float>(green) / 255.0f),
      blue(static_cast<float>(blue) / 255.0f),
      id(registry.count),
      name(name) {
    registry.table[id] = this;
    registry.count++;
}

bool Node::operator==(const Node* other) const { return id == other->id; }

Registry::~Registry() {
    for (int id = 0; id < count; id++)
        delete table[id];
}

Node* Registry::findByName(const std::string& name) const {
    // Ascending ids let the first registered of two nodes with the same name win.
    for (int id = 0; id < count; id++)
        if (table[id]->name == name)
            return table[id];
    return nullptr;
}

Node* Registry::notFound(const std::string& name) const {
    warn("Node " + name + " not found");
    return unknown();
}

Node* Registry::byName(const std::string& name) const {
    if (Node* node = findByName(name))
        return node;
    return notFound(name);
}

void Registry::warn(const std::string& message) const { sink(message, LOG_WARNING); }

}  // namespace qm
