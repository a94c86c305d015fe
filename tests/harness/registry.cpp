// Emptying the registry between tests and fuzz inputs.
#include "tests/harness/registry.h"

#include "core/node.h"

#include <algorithm>
#include <iterator>

void resetRegistry() {
    for (int id = 0; id < nextid; id++)
        delete nodelist[id];
    std::fill(std::begin(nodelist), std::end(nodelist), nullptr);
    nextid = 0;
}
