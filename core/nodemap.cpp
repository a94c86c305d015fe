// A node's description on standard output, for a look at the registry by hand.
#include "core/node.h"

#include "core/log.h"

#include <iostream>

namespace qm {

void Node::nmap() {
    log("Nodemap for " + name + ":", LOG_INFO);
    std::cout << "\tName: " << name << "\n"
              << "\tId: " << id << "\n"
              << "\tRed: " << red << "\n"
              << "\tGreen: " << green << "\n"
              << "\tBlue: " << blue << "\n";
}

}  // namespace qm
