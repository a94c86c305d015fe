// SIGXFSZ caught by a handler that does nothing: the write that met the limit returns EFBIG.
// A handler rather than SIG_IGN, since an ignored signal stays ignored across exec, and the mod
// script and whatever it runs are not ours to change.
#include "core/sizelimit.h"

#include <csignal>

namespace qm {

namespace {

void writePastTheLimit(int) {}

} // namespace

void failWritesPastTheSizeLimit() {
    struct sigaction action = {};
    action.sa_handler = writePastTheLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace qm
