// boardemu-nsrun [--pid] [--uts] [--hostname NAME] [--queue-room N] [--] COMMAND [ARG...]
// Runs the command in private network, IPC and mount namespaces (private
// /dev/shm and /dev/mqueue, loopback up) and exits with its status. Queues
// the command leaves are removed before that.
//   --pid            also a PID namespace with its own /proc: the command sees
//                    and can signal only the processes started under it; a
//                    small init reaps orphans and passes SIGTERM, SIGINT and
//                    SIGHUP on to the command
//   --uts            also a UTS namespace (host name changes stay inside)
//   --hostname NAME  --uts, with the host name set to NAME
//   --queue-room N   first takes N slots of root's machine-wide message-queue
//                    room (emu/queue_room.h), waiting for them, and holds
//                    them until the command ends; none when a caller holds
//                    room already
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/command_line.h"
#include "emu/isolate.h"
#include "emu/queue_room.h"

namespace {

volatile sig_atomic_t forwardTo = 0;

void forwardSignal(int sig) {
    if (forwardTo > 0) ::kill(forwardTo, sig);
}

sigset_t terminatingSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&set, sig);
    return set;
}

// Signals stay blocked from here until the child they go to is known, so
// one sent in between waits instead of being lost.
void forwardTerminatingSignals() {
    sigset_t set = terminatingSignals();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    struct sigaction sa {};
    sa.sa_handler = forwardSignal;
    ::sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

void startForwardingTo(pid_t pid) {
    forwardTo = pid;
    sigset_t set = terminatingSignals();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int statusToExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// Starts the command and waits for it; with reapAll (we are the namespace's
// init) every other child that ends is collected too.
int runCommand(char** argv, bool reapAll) {
    pid_t pid = ::fork();
    if (pid < 0) return 125;
    if (pid == 0) {
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
        sigset_t set = terminatingSignals();
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::execvp(argv[0], argv);
        std::fprintf(stderr, "boardemu-nsrun: %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    startForwardingTo(pid);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(reapAll ? -1 : pid, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            return 125;
        }
        if (done == pid) return statusToExitCode(status);
    }
}

// Runs body in a child that ends with its result; -1 when no child.
template <typename Body>
pid_t forkOrFail(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) _exit(body());
    return pid;
}

// Waits for the child, passing terminating signals on to it.
int waitForwarding(pid_t child) {
    if (child < 0) return 125;
    startForwardingTo(child);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 125;
    }
    return statusToExitCode(status);
}

// The PID namespace is made in a child, so this process's own later
// children (the sanitizers' helpers at exit) are not put into it.
int runInPidNamespace(char** argv) {
    return waitForwarding(forkOrFail([&] {
        if (::unshare(CLONE_NEWPID) != 0) {
            std::fprintf(stderr, "boardemu-nsrun: cannot make a PID namespace: %s\n", std::strerror(errno));
            return 125;
        }
        // The next child is the namespace's init: it mounts its own /proc
        // and stays until the command ends; the kernel then ends whatever
        // the command left behind.
        return waitForwarding(forkOrFail([&] {
            // A mount namespace of its own, so the processes outside keep
            // their /proc.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
                std::fprintf(stderr, "boardemu-nsrun: cannot mount /proc: %s\n", std::strerror(errno));
                return 125;
            }
            return runCommand(argv, true);
        }));
    }));
}

constexpr const char* kUsage =
    "usage: boardemu-nsrun [--pid] [--uts] [--hostname NAME] [--queue-room N] [--] COMMAND [ARG...]\n"
    "Runs COMMAND in private network, IPC and mount namespaces (needs root) and exits with its status.\n"
    "  --pid            also a PID namespace with its own /proc\n"
    "  --uts            also a UTS namespace (host name changes stay inside)\n"
    "  --hostname NAME  --uts, with the host name set to NAME\n"
    "  --queue-room N   first take N of root's machine-wide message-queue slots, waiting for them\n";

}  // namespace

int main(int argc, char** argv) {
    if (auto exit =
            cli::checkOptions(argc, argv, kUsage, {{"--pid"}, {"--uts"}, {"--hostname", true}, {"--queue-room", true}},
                              cli::Scan::UntilCommand))
        return *exit;
    bool pidNs = false;
    bool utsNs = false;
    const char* hostname = nullptr;
    int queueSlots = 0;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        std::string opt = argv[i];
        if (opt == "--") {
            ++i;
            break;
        }
        if (opt == "--pid") {
            pidNs = true;
        } else if (opt == "--uts") {
            utsNs = true;
        } else if (opt == "--hostname" && i + 1 < argc) {
            utsNs = true;
            hostname = argv[++i];
        } else if (opt == "--queue-room" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 0 || n > emu::kQueueRoomSlots) {
                std::fprintf(stderr, "boardemu-nsrun: --queue-room takes 0 to %d\n", emu::kQueueRoomSlots);
                return 2;
            }
            queueSlots = static_cast<int>(n);
        } else {
            std::fprintf(stderr, "boardemu-nsrun: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (i >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Ctrl-C, SIGTERM and a hangup end the wait for room at once, with the
    // status that says so, also where this was started with them ignored (in
    // the background of a script); they are passed on once the command runs.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
    // Taken in the host's /tmp, before the namespaces.
    emu::QueueRoom room;
    if (!emu::holdQueueRoom(queueSlots, "boardemu-nsrun", &room)) return 125;
    if (int err = emu::isolateProcess()) {
        std::fprintf(stderr, "boardemu-nsrun: cannot isolate: %s\n", std::strerror(err));
        return 125;
    }
    if (utsNs) {
        if (::unshare(CLONE_NEWUTS) != 0 || (hostname && ::sethostname(hostname, std::strlen(hostname)) != 0)) {
            std::fprintf(stderr, "boardemu-nsrun: cannot make a UTS namespace: %s\n", std::strerror(errno));
            return 125;
        }
    }
    forwardTerminatingSignals();
    int status = pidNs ? runInPidNamespace(argv + i) : runCommand(argv + i, false);
    emu::removeLeftQueues();
    return status;
}
