// The node registry: registration and the two lookups.
#include "core/node.h"

#include "core/log.h"

Node* nodelist[NODELIST_SIZE];
int nextid = 0;

Node::Node(const std::string& name, int red, int green, int blue)
    : red(static_cast<float>(red) / 255.0f),
      green(static_cast<float>(green) / 255.0f),
      blue(static_cast<float>(blue) / 255.0f),
      id(nextid),
      name(name) {
    nodelist[id] = this;
    nextid++;
}

Node* Node::getNodeById(int id) {
    if (id >= 0 && id < nextid)
        return nodelist[id];
    return unknownNode();
}

Node* Node::findNodeByName(const std::string& name) {
    for (int id = 0; id < nextid; id++)
        if (nodelist[id]->name == name)
            return nodelist[id];
    return nullptr;
}

Node* Node::notFound(const std::string& name) {
    log("Node " + name + " not found", LOG_WARNING);
    return unknownNode();
}

Node* Node::getNodeByName(const std::string& name) {
    if (Node* node = findNodeByName(name))
        return node;
    return notFound(name);
}

bool Node::operator==(const Node* other) const { return id == other->id; }
