// Registry set-up for in-process tests of the core and the generator.
#include "tests/support/registry.h"

#include "tests/harness/registry.h"

#include "tests/support/gamedir.h"
#include "tests/support/process.h"

#include "core/mods.h"
#include "core/node.h"

#include <gtest/gtest.h>

void registerNodeList(const std::string& nodelist) {
    resetRegistry();
    GameDir dir(GameDir::EMPTY);
    dir.write("tmp/nodelist", nodelist);
    WorkingDir inside(dir.path());
    new Node("unknown", 0, 0, 0);
    registerNodes();
}

const std::string& shippedNodeList() {
    static const std::string list = [] {
        GameDir dir;
        Outcome outcome = run(Command({"/bin/sh", "-c", "lua builtin/init.lua"}, dir.path()));
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return dir.read("tmp/nodelist");
    }();
    return list;
}

void registerShippedNodes() { registerNodeList(shippedNodeList()); }
