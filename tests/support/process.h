// Running the real programs from tests: a child process with its own working directory and
// environment, its standard output and error captured in files that can be read while it runs.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qm {

struct Command {
    explicit Command(std::vector<std::string> argv, std::string cwd = ".") : argv(std::move(argv)), cwd(std::move(cwd)) {}

    std::vector<std::string> argv;
    std::string cwd;
    std::vector<std::string> env; // "NAME=value", added to or replacing the test's environment
    bool mergeErrors = false;     // standard error into the same capture as standard output
    std::vector<int> closed;      // standard descriptors (1, 2) the child starts without
    bool ownGroup = false;        // in a process group of its own, as a terminal's foreground job
    bool endsWithTest = false;    // killed when the test process ends, however it ends (daemons)
};

struct Outcome {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;    // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
    long peakKilobytes = 0; // the most memory it held at once (its peak resident set)
};

class Process {
public:
    explicit Process(const Command& command);
    ~Process(); // kills the child if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return child; }
    std::string outputSoFar() const;
    // Waits for the child to end; kills it (and fails the test) after `timeoutSeconds`.
    Outcome wait(int timeoutSeconds = 120);
    void kill(int signal);
    // The signal to the child's whole process group, as a terminal sends Ctrl-C (needs ownGroup).
    void killGroup(int signal);

private:
    pid_t child = -1;
    std::string captureDir;
    bool ended = false;
};

// Runs a command to its end.
Outcome run(const Command& command, int timeoutSeconds = 120);

// Waits until the process is stopped (by SIGSTOP); false if it ended or never stopped.
bool waitUntilStopped(pid_t pid, int timeoutSeconds = 30);

// Polls `done` every `every` until it holds or `timeoutSeconds` pass; whether it held.
bool waitUntil(const std::function<bool()>& done, int timeoutSeconds = 30,
               std::chrono::milliseconds every = std::chrono::milliseconds(2));

// A mod that runs until it is stopped, after leaving the file "mod-started" in the game directory.
extern const char* const ENDLESS_MOD;

// Runs `command` in a process group of its own in a game directory that has the endless mod, and
// once the mod runs sends `signal` to the whole group, as a terminal sends Ctrl-C to its job.
Outcome interruptDuringTheModScript(Command command, int signal);

// The full path of `program` on PATH; throws std::runtime_error naming the Debian `package` to
// install when it is not there.
std::string onPath(const std::string& program, const std::string& package);

// The command under a file-size limit of `bytes`, as `prlimit --fsize` (util-linux) runs it.
Command underFileSizeLimit(Command command, long bytes);

// The environment variable's value in the test's own environment, or "" when unset.
std::string envOr(const char* name, const std::string& fallback = "");

}  // namespace qm
