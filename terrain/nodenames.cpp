// Which of the generator's nodes the registry lacks.
#include "terrain/nodenames.h"

#include "core/node.h"

namespace qm {

std::string missingGeneratorNodes(const Registry& registry) {
    std::string missing;
    for (const char* name : GENERATED_NODES)
        if (!registry.findByName(name))
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    return missing;
}

}  // namespace qm
