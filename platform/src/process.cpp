#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace platform {
namespace {

struct Pipe {
    int r = -1, w = -1;
    bool make() {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) return false;
        r = p[0];
        w = p[1];
        return true;
    }
    void closeBoth() {
        if (r >= 0) ::close(r);
        if (w >= 0) ::close(w);
        r = w = -1;
    }
};

// Reaps the child if it ends before the deadline: true when it was reaped
// (or cannot be waited for at all), false when the deadline came first.
bool waitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int* status) {
    // A process descriptor says when it ends; without one, short naps.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    auto nap = std::chrono::milliseconds(1);
    bool reaped = false;
    for (;;) {
        const pid_t w = ::waitpid(pid, status, WNOHANG);
        if (w == pid || (w < 0 && errno != EINTR)) {
            reaped = true;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (pidFd >= 0) {
            pollfd p{pidFd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        } else {
            std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(nap, left));
            nap = std::min(nap * 2, std::chrono::milliseconds(50));
        }
    }
    if (pidFd >= 0) ::close(pidFd);
    return reaped;
}

// posix_spawn with the signal mask emptied and SIGPIPE, SIGTERM and SIGINT
// at their defaults. 0 or an error number.
int spawnPlain(const std::vector<std::string>& argv, const RunOptions&, const std::string& program, int inFd, int outFd,
               int errFd, pid_t* pid) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inFd, 0);
    posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t dfl;
    sigemptyset(&dfl);
    sigaddset(&dfl, SIGPIPE);
    sigaddset(&dfl, SIGTERM);
    sigaddset(&dfl, SIGINT);
    posix_spawnattr_setsigdefault(&attr, &dfl);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string& file = program.empty() ? argv[0] : program;
    int rc = file.find('/') == std::string::npos ? posix_spawnp(pid, file.c_str(), &fa, &attr, args.data(), environ)
                                                 : posix_spawn(pid, file.c_str(), &fa, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    return rc;
}

// The same, started so that it ends with the calling thread (the
// parent-death signal), which posix_spawn cannot ask for. vfork: the child
// borrows the caller's memory until its exec instead of copying its page
// tables, so the start costs what posix_spawn's does at any caller size.
// Sharing that memory, the child allocates nothing, and every signal stays
// blocked until each caught one is back at its default (as the exec would
// leave it), so no handler of the caller runs in it. 0 or an error number.
int vforkWithCallerTies(const std::vector<std::string>& argv, const RunOptions& options, const std::string& program,
                        int inFd, int outFd, int errFd, pid_t* pid) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string& file = program.empty() ? argv[0] : program;
    const bool searched = file.find('/') == std::string::npos;
    sigset_t all, callerMask, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &all, &callerMask);
    volatile int childErr = 0;  // the exec's failure, written by the child
    const pid_t parent = ::getpid();
    const pid_t child = ::vfork();
    if (child == 0) {
        int err = 0;
        if (options.endWithCaller) {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) err = errno;
            // The caller may have ended before the signal was asked for.
            if (::getppid() != parent) ::_exit(127);
        }
        if (err == 0 && (::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)) err = errno;
#ifdef SYS_close_range
        // Nothing of the caller's but the three pipes: the log library opens
        // its file inheritable. A kernel before 5.9 leaves them open.
        if (err == 0) ::syscall(SYS_close_range, 3U, ~0U, 0U);
#endif
        if (err == 0) {
            for (int sig = 1; sig < NSIG; ++sig) {
                struct sigaction sa {};
                if (::sigaction(sig, nullptr, &sa) != 0) continue;
                const bool caught = sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN;
                if (!caught && sig != SIGPIPE && sig != SIGTERM && sig != SIGINT) continue;
                struct sigaction dfl {};
                dfl.sa_handler = SIG_DFL;
                ::sigaction(sig, &dfl, nullptr);
            }
            ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
            if (searched)
                ::execvp(file.c_str(), args.data());
            else
                ::execv(file.c_str(), args.data());
            err = errno;
        }
        childErr = err;
        ::_exit(127);
    }
    const int vforkErr = errno;
    ::pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
    if (child < 0) return vforkErr;
    if (const int err = childErr; err != 0) {
        int st = 0;
        while (::waitpid(child, &st, 0) < 0 && errno == EINTR) {
        }
        return err;
    }
    *pid = child;
    return 0;
}

}  // namespace

RunResult spawnAndCapture(const std::vector<std::string>& argv, const RunOptions& options, const std::string& program) {
    RunResult res;
    if (argv.empty()) return res;
    Pipe in, out, err;
    if (!in.make() || !out.make() || !err.make()) {
        in.closeBoth();
        out.closeBoth();
        err.closeBoth();
        return res;
    }
    pid_t pid = -1;
    int rc = 0;
    if (options.endWithCaller) {
        rc = vforkWithCallerTies(argv, options, program, in.r, out.w, options.mergeStderr ? out.w : err.w, &pid);
    } else {
        rc = spawnPlain(argv, options, program, in.r, out.w, options.mergeStderr ? out.w : err.w, &pid);
    }
    ::close(in.r);
    ::close(out.w);
    ::close(err.w);
    in.r = out.w = err.w = -1;
    if (rc != 0) {
        in.closeBoth();
        out.closeBoth();
        err.closeBoth();
        errno = rc;
        return res;
    }
    res.started = true;

    // Feed stdin (small inputs only) then close it so the child sees EOF.
    size_t fed = 0;
    int inFd = in.w;
    if (options.input.empty()) {
        ::close(inFd);
        inFd = -1;
    } else {
        ::fcntl(inFd, F_SETFL, O_NONBLOCK);
    }

    auto deadline = std::chrono::steady_clock::now() + options.timeout;
    int outFd = out.r, errFd = err.r;
    char buf[4096];
    // Its end ends the reading: what it left running may hold its output
    // open (a `sleep 20 &`), and the caller holds its locks meanwhile.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    while (!ended && (outFd >= 0 || errFd >= 0 || inFd >= 0)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            res.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd pfds[3];
        int n = 0;
        if (outFd >= 0) pfds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) pfds[n++] = {errFd, POLLIN, 0};
        if (inFd >= 0) pfds[n++] = {inFd, POLLOUT, 0};
        if (pidFd >= 0) pfds[n++] = {pidFd, POLLIN, 0};
        int pr = ::poll(pfds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (pr < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!pfds[i].revents) continue;
            if (pfds[i].fd == pidFd) {
                // Everything it wrote is in the pipes now.
                ended = true;
                for (int* fd : {&outFd, &errFd}) {
                    if (*fd < 0) continue;
                    ::fcntl(*fd, F_SETFL, O_NONBLOCK);
                    ssize_t r;
                    while ((r = ::read(*fd, buf, sizeof buf)) > 0)
                        (fd == &outFd ? res.output : res.errorOutput).append(buf, static_cast<size_t>(r));
                }
                continue;
            }
            if (pfds[i].fd == inFd) {
                ssize_t w = ::write(inFd, options.input.data() + fed, options.input.size() - fed);
                if (w > 0) fed += static_cast<size_t>(w);
                if (w < 0 && errno != EAGAIN) fed = options.input.size();
                if (fed >= options.input.size()) {
                    ::close(inFd);
                    inFd = -1;
                }
                continue;
            }
            ssize_t r = ::read(pfds[i].fd, buf, sizeof buf);
            if (r > 0) {
                (pfds[i].fd == outFd ? res.output : res.errorOutput).append(buf, static_cast<size_t>(r));
            } else if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN)) {
                ::close(pfds[i].fd);
                if (pfds[i].fd == outFd)
                    outFd = -1;
                else
                    errFd = -1;
            }
        }
    }
    if (outFd >= 0) ::close(outFd);
    if (errFd >= 0) ::close(errFd);
    if (inFd >= 0) ::close(inFd);
    if (pidFd >= 0) ::close(pidFd);
    int status = 0;
    // The output may end long before the child does (it closed or handed on
    // stdout and stderr and runs on, or the poll failed): the timeout holds
    // for its end too.
    if (!res.timedOut && !waitUntil(pid, deadline, &status)) {
        res.timedOut = true;
        ::kill(pid, SIGKILL);
    }
    if (res.timedOut) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (WIFEXITED(status) && !res.timedOut) {
        res.exited = true;
        res.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        res.termSignal = WTERMSIG(status);
    }
    return res;
}

}  // namespace platform
