// Runs the shipped mod loader in a copy of the game directory and reads its list back, so that a
// benchmark generates with the very registry the programs have.
#include "bench/support/shippednodes.h"

#include "core/log.h"
#include "core/mods.h"
#include "core/node.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace qm {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "benchmark set-up: %s\n", why.c_str());
    std::exit(2);
}

} // namespace

void registerShippedNodes(Registry& registry) {
    std::string pattern = (fs::temp_directory_path() / "quillonmarsh-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        giveUp("cannot make a temporary directory");
    fs::path dir = pattern;
    fs::copy(fs::path(QUILLONMARSH_GAME_DIR) / "builtin", dir / "builtin", fs::copy_options::recursive);
    fs::copy(fs::path(QUILLONMARSH_GAME_DIR) / "mods", dir / "mods", fs::copy_options::recursive);
    fs::create_directory(dir / "tmp");
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    if (std::system("lua builtin/init.lua") != 0)
        giveUp("the mod loader failed in " + dir.string());
    new Node(registry, "unknown", 0, 0, 0);
    registerNodes(registry);
    fs::current_path(previous);
    fs::remove_all(dir);
}

const Registry& shippedRegistry() {
    static const std::unique_ptr<Registry> registry = [] {
        auto made = std::make_unique<Registry>(log);
        registerShippedNodes(*made);
        return made;
    }();
    return *registry;
}

}  // namespace qm
