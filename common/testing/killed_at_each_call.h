// Runs a piece of work in a child process that is killed (SIGKILL) just
// before its n-th system call, as a power cut or the OOM killer would stop a
// writer between two calls. The child is traced, so the work itself runs
// unchanged: no hook in the code under test.
#pragma once

#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace qttest {

enum class CallRun { Killed, Finished, Failed };

// Which call the count starts at (the registers at its entry).
using CallFilter = bool (*)(const user_regs_struct&);
inline bool anyCall(const user_regs_struct&) { return true; }
// flock(fd, LOCK_EX...): a writer's exclusive lock.
inline bool exclusiveLock(const user_regs_struct& r) {
    return r.orig_rax == SYS_flock && (r.rsi & LOCK_EX) != 0;
}

// Killed: the child was stopped at the entry of its `n`-th system call (n
// from 1, counted from the start of `work`, or from the first call `from`
// accepts) and killed there. Finished: it made fewer than `n` such calls and
// ended with `work`'s result true.
inline CallRun runKilledBeforeCall(int n, const std::function<bool()>& work, CallFilter from = anyCall) {
    const pid_t pid = ::fork();
    if (pid < 0) return CallRun::Failed;
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        ::_exit(work() ? 0 : 2);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return CallRun::Failed;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int entries = 0;
    bool inCall = false;
    int pass = 0;  // a signal the child got, handed on
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass))) != 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return CallRun::Failed;
        }
        pass = 0;
        if (::waitpid(pid, &status, 0) != pid) return CallRun::Failed;
        if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? CallRun::Finished : CallRun::Failed;
        if (WIFSIGNALED(status)) return CallRun::Failed;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            inCall = !inCall;
            if (inCall && entries == 0) {
                user_regs_struct regs {};
                if (::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &status, 0);
                    return CallRun::Failed;
                }
                if (!from(regs)) continue;
            }
            if (inCall && ++entries == n) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return CallRun::Killed;
            }
        } else if (WSTOPSIG(status) != SIGSTOP) {
            pass = WSTOPSIG(status);
        }
    }
}

}  // namespace qttest
