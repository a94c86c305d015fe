// The node registry: every kind of material a map cell can hold, indexed by id and found by name.
#pragma once

#include <string>

constexpr int NODELIST_SIZE = 1000;

class Node {
public:
    float red;
    float green;
    float blue;
    int id;
    std::string name;

    // Registers the node under the next free id; colour components are 0 to 255.
    Node(const std::string& name, int red, int green, int blue);

    // The node with this id, or the unknown node (silently) for an id nobody registered.
    static Node* getNodeById(int id);
    // The lowest-id node of this name, or the unknown node after one WARNING line.
    static Node* getNodeByName(const std::string& name);
    // The same search without the warning: null when the name is not registered.
    static Node* findNodeByName(const std::string& name);
    // What a failed lookup by name gives: one WARNING line naming it, then the unknown node.
    static Node* notFound(const std::string& name);

    // Writes a description of the node to standard output.
    void nmap();
    bool operator==(const Node* other) const;
};

extern Node* nodelist[NODELIST_SIZE];
extern int nextid;

// The unknown node, for a lookup that fails; null before start-up registered it.
inline Node* unknownNode() { return nextid > 0 ? nodelist[0] : nullptr; }
