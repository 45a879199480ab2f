// Runs a piece of work in a traced child that is stopped at the entry of
// each of its system calls, where the test may change what the call is
// about to meet (the file the child reads next, say), as another program
// would at that moment, or kill the child there. The work itself runs
// unchanged: no hook in the code under test.
#pragma once

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace qttest {

enum class TracedRun { True, False, Killed, Failed };

// True: kill the child here, before the call runs.
using AtCallEntry = std::function<bool(pid_t, const user_regs_struct&)>;

// True or False: `work`'s result in the child, which made at most
// `callLimit` system calls (a runaway is killed: Failed). Killed: `atEntry`
// had it killed.
inline TracedRun runStoppedAtEachCall(const std::function<bool()>& work, const AtCallEntry& atEntry,
                                      int callLimit) {
    const pid_t pid = ::fork();
    if (pid < 0) return TracedRun::Failed;
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        ::_exit(work() ? 0 : 2);
    }
    int status = 0;
    auto fail = [&] {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return TracedRun::Failed;
    };
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return fail();
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int entries = 0;
    bool inCall = false;
    int pass = 0;  // a signal the child got, handed on
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass))) != 0)
            return fail();
        pass = 0;
        if (::waitpid(pid, &status, 0) != pid) return fail();
        if (WIFEXITED(status)) {
            if (WEXITSTATUS(status) == 0) return TracedRun::True;
            return WEXITSTATUS(status) == 2 ? TracedRun::False : TracedRun::Failed;
        }
        if (WIFSIGNALED(status)) return TracedRun::Failed;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            inCall = !inCall;
            if (!inCall) continue;
            if (++entries > callLimit) return fail();
            user_regs_struct regs {};
            if (::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return fail();
            if (atEntry(pid, regs)) {
                fail();
                return TracedRun::Killed;
            }
        } else if (WSTOPSIG(status) != SIGSTOP) {
            pass = WSTOPSIG(status);
        }
    }
}

// The file behind descriptor `fd` of process `pid` and its offset.
struct OpenFile {
    std::string path;
    long long offset = 0;
};

inline std::optional<OpenFile> openFileOf(pid_t pid, long long fd) {
    if (fd < 0 || fd > INT_MAX) return std::nullopt;
    const std::string proc = "/proc/" + std::to_string(pid);
    char target[4096];
    const ssize_t n = ::readlink((proc + "/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n <= 0) return std::nullopt;
    OpenFile file{std::string(target, static_cast<size_t>(n))};
    std::ifstream info(proc + "/fdinfo/" + std::to_string(fd));
    std::string key;
    while (info >> key) {
        if (key == "pos:") return info >> file.offset ? std::optional(file) : std::nullopt;
        info.ignore(INT_MAX, '\n');
    }
    return std::nullopt;
}

}  // namespace qttest
