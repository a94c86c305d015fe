// Registry set-up for in-process tests of the core and the generator.
#include "tests/support/registry.h"

#include "tests/support/gamedir.h"
#include "tests/support/process.h"

#include "core/log.h"
#include "core/mods.h"

#include <gtest/gtest.h>

#include <memory>

namespace qm {

void registerNodeList(Registry& registry, const std::string& nodelist) {
    GameDir dir(GameDir::EMPTY);
    dir.write("tmp/nodelist", nodelist);
    // Declared after dir, so it is destroyed first: the old working directory is back before the
    // temporary one is removed.
    WorkingDir inside(dir.path());
    registerUnknownNode(registry);
    registerNodes(registry);
}

const std::string& shippedNodeList() {
    static const std::string list = [] {
        GameDir dir;
        // The copy starts with an empty tmp, so the list read below can only come from this run.
        Outcome outcome = run(Command({"/bin/sh", "-c", "lua builtin/init.lua"}, dir.path()));
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return dir.read("tmp/nodelist");
    }();
    return list;
}

const Registry& shippedRegistry() {
    // Made on the first call, which changes the process's working directory for a moment; later
    // calls return the same registry.
    static const std::unique_ptr<Registry> registry = [] {
        auto made = std::make_unique<Registry>(log);
        registerNodeList(*made, shippedNodeList());
        return made;
    }();
    return *registry;
}

}  // namespace qm
