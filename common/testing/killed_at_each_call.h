// Runs a piece of work in a child process that is killed (SIGKILL) just
// before its n-th system call, as a power cut or the OOM killer would stop a
// writer between two calls. The child is traced, so the work itself runs
// unchanged: no hook in the code under test.
#pragma once

#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/user.h>

#include <climits>
#include <functional>

#include "stopped_at_each_call.h"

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
    int entries = 0;
    const auto run = runStoppedAtEachCall(
        work,
        [&](pid_t, const user_regs_struct& regs) {
            if (entries == 0 && !from(regs)) return false;
            return ++entries == n;
        },
        INT_MAX);
    switch (run) {
    case TracedRun::True: return CallRun::Finished;
    case TracedRun::Killed: return CallRun::Killed;
    case TracedRun::False:
    case TracedRun::Failed: break;
    }
    return CallRun::Failed;
}

}  // namespace qttest
