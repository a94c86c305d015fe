// The node registry: every kind of material a map cell can hold, indexed by id and found by name.
// A registry is an object handed to whatever reads or names nodes; the game's own names (the
// node's constructor and its two lookups, nodelist and nextid) are its interface over one default
// registry, the one start-up fills.
#pragma once

#include <string>

namespace qm {

constexpr int NODELIST_SIZE = 1000;

class Registry;

class Node {
public:
    float red;
    float green;
    float blue;
    int id;
    std::string name;

    // Registers the node in the default registry under its next free id; colour components are
    // 0 to 255. The registry must not be full.
    Node(const std::string& name, int red, int green, int blue);
    // The same in `registry`, which then owns the node: make it with new.
    Node(Registry& registry, const std::string& name, int red, int green, int blue);

    // The default registry's node with this id, or its unknown node (silently) for an id nobody
    // registered.
    static Node* getNodeById(int id);
    // The default registry's lowest-id node of this name, or its unknown node after one WARNING
    // line "Node NAME not found" on the console.
    static Node* getNodeByName(const std::string& name);

    // Writes a description of the node to standard output.
    void nmap();
    bool operator==(const Node* other) const;
};

class Registry {
public:
    // Where a registry's warnings go, a line at a time with its level, as core/log's log()
    // takes them: the default registry's go to the console log.
    using Sink = void (*)(const std::string& message, int level);

    // An empty registry whose warnings go to `sink`. It owns the nodes registered in it and
    // deletes them when it ends: pointers to them die with it.
    explicit constexpr Registry(Sink sink) : sink(sink) {}
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The nodes registered: their ids are 0 to size() - 1, in the order they were registered.
    int size() const { return count; }
    // Whether it holds NODELIST_SIZE nodes, and can take no more.
    bool full() const { return count >= NODELIST_SIZE; }

    // The node with this id, or the unknown node (silently) for an id nobody registered.
    Node* byId(int id) const { return id >= 0 && id < count ? table[id] : unknown(); }
    // The lowest-id node of this name, or the unknown node after one warning "Node NAME not found".
    Node* byName(const std::string& name) const;
    // The same search without the warning: null when the name is not registered.
    Node* findByName(const std::string& name) const;
    // What a failed lookup by name gives: the warning naming it, then the unknown node.
    Node* notFound(const std::string& name) const;
    // The unknown node, id 0, for a lookup that fails; null before anything is registered.
    Node* unknown() const { return count > 0 ? table[0] : nullptr; }

    // Writes `message` as one WARNING line where this registry's warnings go.
    void warn(const std::string& message) const;

private:
    friend class Node;
    friend struct DefaultRegistry;

    Node* table[NODELIST_SIZE] = {};
    int count = 0;
    Sink sink;
};

// The registry that start-up (GameInit) fills and the programs read, its warnings on the console
// log. It lasts as long as the process, and so do its nodes.
Registry& defaultRegistry();

// The default registry's table of nodes by id and its count of them.
extern Node* (&nodelist)[NODELIST_SIZE];
extern int& nextid;

}  // namespace qm
