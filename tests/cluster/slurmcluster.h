// A one-node Slurm cluster of a test's own: munged, slurmctld and slurmd started as root from a
// temporary directory with a minimal configuration, and stopped again with every job of theirs.
// Nothing is taken from the machine's own set-up: the munge key is made here, the node and the
// controller are at 127.0.0.1 under made-up names (a fresh root may not resolve its host name),
// processes are tracked without cgroups, and the ports are free ones found at start, so that
// runs side by side never meet.
#pragma once

#include "tests/support/process.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class SlurmCluster {
public:
    // Starts the cluster with a node of `cpus` processors, as many as the test asks for whatever the
    // machine has (tiny shards run many to a core); on failure the test fails, saying why, and
    // ready() is false.
    explicit SlurmCluster(int cpus);
    // Cancels every job, waits for their ends, and stops the daemons.
    ~SlurmCluster();
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    bool ready() const { return up; }
    // What a command needs in its environment to reach this cluster.
    std::vector<std::string> env() const;
    // Runs a client command (sbatch, squeue, scontrol, scancel) against this cluster.
    Outcome client(const std::vector<std::string>& argv, const std::string& cwd = ".") const;
    // The value of a setting as `scontrol show config` gives it ("1001"), "" if it names none.
    std::string setting(const std::string& name) const;
    // The state of a job or array task as scontrol shows it ("RUNNING", "CANCELLED"), "" if unknown.
    std::string jobState(const std::string& job) const;
    // The task ids of an array as scontrol shows them, its records' in turn ("3", "0-999", "5,4"),
    // "" if unknown.
    std::string arrayTasks(const std::string& job) const;
    // Waits until the queue holds none of the tasks of `jobs` (job ids, comma-separated); false
    // after `seconds`.
    bool waitForEnd(const std::string& jobs, int seconds) const;
    // The daemons' log files, for a failure message.
    std::string logs() const;

private:
    bool start(int cpus);
    bool waitFor(const std::string& what, int seconds, const std::function<bool()>& done) const;

    std::string dir;
    std::string conf;
    std::unique_ptr<Process> munged, slurmctld, slurmd;
    bool up = false;
};

}  // namespace qm
