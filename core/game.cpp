// The start-up sequence shared by every program: label, mod script, node registry.
#include "core/game.h"

#include "core/mods.h"
#include "core/node.h"
#include "core/paths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace qm {

namespace {

// Ctrl-C (or Ctrl-\) during the mod script ends the program as the key would have: system() kept
// the signal from the program while the script ran, and only the script's end tells of it, by the
// signal that ended it or by the status 128 + signal that a shell or the mod loader gives.
void endIfInterrupted(int status) {
    int signal = 0;
    if (status != -1 && WIFSIGNALED(status))
        signal = WTERMSIG(status);
    else if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) > 128)
        signal = WEXITSTATUS(status) - 128;
    if (signal != SIGINT && signal != SIGQUIT)
        return;
    std::fflush(stdout);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
}

} // namespace

void GameInit(const std::string& label) {
    process = label;
    log("Initializing");
    log("Initializing Mods");
    // The child writes to the same console: what we logged must reach it first.
    std::fflush(stdout);
    // The mod script reports its own failures; start-up goes on with the node list it left.
    endIfInterrupted(std::system(MOD_COMMAND));
    log("Initializing Nodes");
    new Node("unknown", 0, 0, 0);
    registerNodes(defaultRegistry());
    log("Starting");
}

}  // namespace qm
