// SIGINT and SIGTERM as requests to stop a long command cleanly: the first is noted for the
// command to see, so it can save its work and end with the shell's status for the signal; a
// second of either ends the process at once, as if no handler were there.
#pragma once

namespace qm {

class StopSignals {
public:
    StopSignals();  // from here on the signals are noted
    ~StopSignals(); // and from here on no longer
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop, or 0 while none did.
    static int received();
};

// The exit status a shell gives a process ended by `signal`: 130 for SIGINT, 143 for SIGTERM.
constexpr int statusAfter(int signal) { return 128 + signal; }

}  // namespace qm
