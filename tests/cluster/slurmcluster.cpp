// The test's own Slurm cluster.
#include "tests/cluster/slurmcluster.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr const char* NODE = "shardnode";
constexpr int START_SECONDS = 30, STOP_SECONDS = 30;
constexpr auto POLL = std::chrono::milliseconds(100); // each look runs a client command
// Each look at the queue has the controller send every job record it holds, thousands of them
// after a large run: looked at less often, they leave the processors to the jobs.
constexpr auto QUEUE_POLL = std::chrono::seconds(1);

// A TCP port on 127.0.0.1 that nothing listens on now (the kernel's choice of a free one).
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

std::string tail(const std::string& path, size_t bytes = 3000) {
    if (!fs::exists(path))
        return "(no " + path + ")\n";
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return path + ":\n" + (all.size() > bytes ? all.substr(all.size() - bytes) : all) + "\n";
}

} // namespace

SlurmCluster::SlurmCluster(int cpus) {
    std::string pattern = (fs::temp_directory_path() / "quillonmarsh-slurm-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a directory for the cluster";
        return;
    }
    dir = pattern;
    up = start(cpus);
    if (!up)
        ADD_FAILURE() << "the Slurm cluster did not start\n" << logs();
}

bool SlurmCluster::start(int cpus) {
    if (geteuid() != 0) {
        ADD_FAILURE() << "a Slurm cluster of the test's own needs root: slurmd runs the jobs as their users";
        return false;
    }
    for (const char* sub : {"munge", "state", "spool", "log"})
        fs::create_directory(dir + "/" + sub);
    fs::permissions(dir + "/munge", fs::perms::owner_all);
    std::string key = dir + "/munge/munge.key", socket = dir + "/munge/socket";
    if (run(Command({"/usr/sbin/mungekey", "--create", "--keyfile=" + key})).exitCode != 0) {
        ADD_FAILURE() << "mungekey could not make a key (is the munge package installed?)";
        return false;
    }
    Command munge({"/usr/sbin/munged", "--foreground", "--force", "--key-file=" + key, "--socket=" + socket,
                   "--pid-file=" + dir + "/munge/munged.pid", "--seed-file=" + dir + "/munge/seed",
                   "--log-file=" + dir + "/log/munged.log", "--origin=127.0.0.1"});
    munge.endsWithTest = true;
    munged = std::make_unique<Process>(munge);
    if (!waitFor("munged's socket", START_SECONDS, [&] { return fs::exists(socket); }))
        return false;

    int controllerPort = freePort(), nodePort = freePort();
    conf = dir + "/slurm.conf";
    std::ofstream out(conf);
    out << "ClusterName=shards\n"
        << "SlurmctldHost=localhost(127.0.0.1)\n"
        << "SlurmctldPort=" << controllerPort << "\n"
        << "SlurmdPort=" << nodePort << "\n"
        << "SlurmUser=root\nSlurmdUser=root\n"
        << "AuthType=auth/munge\nCredType=cred/munge\nAuthInfo=socket=" << socket << "\n"
        // Process tracking without cgroups, which a fresh root without systemd lacks: by process
        // group, which costs a task less than scanning /proc does, with thousands of tiny tasks.
        << "ProctrackType=proctrack/pgid\nTaskPlugin=task/none\n"
        // Cores alone are shared out, so the array's tasks run side by side on the one node.
        << "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
        << "MpiDefault=none\nJobCompType=jobcomp/none\nAccountingStorageType=accounting_storage/none\n"
        << "StateSaveLocation=" << dir << "/state\nSlurmdSpoolDir=" << dir << "/spool\n"
        << "SlurmctldPidFile=" << dir << "/slurmctld.pid\nSlurmdPidFile=" << dir << "/slurmd.pid\n"
        << "SlurmctldLogFile=" << dir << "/log/slurmctld.log\nSlurmdLogFile=" << dir << "/log/slurmd.log\n"
        << "ReturnToService=2\n"
        // A loaded machine's node may take more than the default 10 s to confirm a batch launch:
        // an unconfirmed launch is requeued held, and its shard then never runs.
        << "MessageTimeout=60\nBatchStartTimeout=60\n"
        // The node offers the processors the test asks for, more than the machine may have.
        << "SlurmdParameters=config_overrides\n"
        << "NodeName=" << NODE << " NodeAddr=127.0.0.1 CPUs=" << cpus << " State=UNKNOWN\n"
        << "PartitionName=shards Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n";
    out.close();
    if (!out || controllerPort == 0 || nodePort == 0) {
        ADD_FAILURE() << "cannot write " << conf << " or find free ports";
        return false;
    }
    Command controller({"/usr/sbin/slurmctld", "-D", "-f", conf});
    Command node({"/usr/sbin/slurmd", "-D", "-f", conf, "-N", NODE});
    controller.endsWithTest = node.endsWithTest = true;
    slurmctld = std::make_unique<Process>(controller);
    slurmd = std::make_unique<Process>(node);
    return waitFor("the node to be idle", START_SECONDS, [&] {
        Outcome info = client({"/usr/bin/sinfo", "--noheader", "--format=%T"});
        return info.exitCode == 0 && info.out == "idle\n";
    });
}

SlurmCluster::~SlurmCluster() {
    if (slurmctld) {
        client({"/usr/bin/scancel", "--user=root"});
        waitFor("every job to end", STOP_SECONDS, [&] {
            Outcome queue = client({"/usr/bin/squeue", "--noheader"});
            return queue.exitCode != 0 || queue.out.empty();
        });
    }
    // The node first, then the controller, then the authentication both use.
    for (std::unique_ptr<Process>* daemon : {&slurmd, &slurmctld, &munged}) {
        if (!*daemon)
            continue;
        (*daemon)->kill(SIGTERM);
        Outcome ended = (*daemon)->wait(STOP_SECONDS);
        EXPECT_EQ(ended.signal, 0) << "a daemon did not stop on SIGTERM\n" << logs();
        daemon->reset();
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

std::vector<std::string> SlurmCluster::env() const { return {"SLURM_CONF=" + conf}; }

Outcome SlurmCluster::client(const std::vector<std::string>& argv, const std::string& cwd) const {
    Command command(argv, cwd);
    command.env = env();
    return run(command, 60);
}

std::string SlurmCluster::setting(const std::string& name) const {
    Outcome shown = client({"/usr/bin/scontrol", "show", "config"});
    std::smatch value;
    std::regex pattern("(^|\n)" + name + " *= *([^\n]*)");
    return std::regex_search(shown.out, value, pattern) ? value[2].str() : "";
}

std::string SlurmCluster::jobState(const std::string& job) const {
    Outcome shown = client({"/usr/bin/scontrol", "show", "job", job});
    std::smatch state;
    std::regex pattern("JobState=([A-Z_]+)");
    return std::regex_search(shown.out, state, pattern) ? state[1].str() : "";
}

std::string SlurmCluster::arrayTasks(const std::string& job) const {
    Outcome shown = client({"/usr/bin/scontrol", "show", "job", job});
    std::regex pattern("ArrayTaskId=([^ \n]+)");
    std::string tasks;
    for (std::sregex_iterator at(shown.out.begin(), shown.out.end(), pattern), end; at != end; ++at)
        tasks += (tasks.empty() ? "" : ",") + (*at)[1].str();
    return tasks;
}

bool SlurmCluster::waitForEnd(const std::string& jobs, int seconds) const {
    return waitUntil(
        [&] {
            Outcome queue = client({"/usr/bin/squeue", "--noheader", "--array", "--jobs=" + jobs});
            return queue.exitCode == 0 && queue.out.empty();
        },
        seconds, QUEUE_POLL);
}

std::string SlurmCluster::logs() const {
    return tail(dir + "/log/munged.log") + tail(dir + "/log/slurmctld.log") + tail(dir + "/log/slurmd.log");
}

bool SlurmCluster::waitFor(const std::string& what, int seconds, const std::function<bool()>& done) const {
    if (waitUntil(done, seconds, POLL))
        return true;
    ADD_FAILURE() << "waited " << seconds << " s for " << what;
    return false;
}

}  // namespace qm
