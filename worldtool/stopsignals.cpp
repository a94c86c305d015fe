// The handlers of the stop signals.
#include "worldtool/stopsignals.h"

#include <csignal>

namespace qm {

namespace {

const int SIGNALS[] = {SIGINT, SIGTERM};
volatile std::sig_atomic_t noted = 0;
struct sigaction previous[sizeof SIGNALS / sizeof SIGNALS[0]];

extern "C" void note(int signal) {
    noted = signal;
    // The second signal, of either kind, finds the default action again.
    for (int each : SIGNALS)
        std::signal(each, SIG_DFL);
}

} // namespace

StopSignals::StopSignals() {
    struct sigaction action = {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    for (int each : SIGNALS)
        sigaddset(&action.sa_mask, each);
    for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; i++)
        sigaction(SIGNALS[i], &action, &previous[i]);
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; i++)
        sigaction(SIGNALS[i], &previous[i], nullptr);
}

int StopSignals::received() { return noted; }

}  // namespace qm
