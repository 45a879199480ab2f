#include "platform/proc_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

// A small /proc file whole, or up to its first zero byte when `toZero`;
// nullopt when it cannot be opened.
std::optional<std::string> readSmallFile(const std::string& path, bool toZero = false) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const char* end = toZero ? static_cast<const char*>(std::memchr(buf, '\0', static_cast<size_t>(n))) : nullptr;
        text.append(buf, end ? static_cast<size_t>(end - buf) : static_cast<size_t>(n));
        if (end || text.size() > (1u << 20)) break;  // a command line is never this long
    }
    ::close(fd);
    return text;
}

// "pid (comm) S ppid ... utime stime ...": comm may hold spaces and
// parentheses, so the fields count from its last ')'.
bool parseStat(const std::string& stat, ProcessEntry& e) {
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return false;
    e.state = stat[close + 2];
    // Field 3 is the state; utime and stime are fields 14 and 15, starttime 22.
    const char* p = stat.c_str() + close + 2;
    int field = 3;
    unsigned long long utime = 0, stime = 0, start = 0;
    while (*p && field <= 22) {
        while (*p == ' ') ++p;
        if (field == 14 || field == 15 || field == 22) {
            char* end = nullptr;
            unsigned long long v = std::strtoull(p, &end, 10);
            (field == 14 ? utime : field == 15 ? stime : start) = v;
            p = end;
        } else {
            while (*p && *p != ' ') ++p;
        }
        ++field;
    }
    if (field <= 22) return false;
    e.cpuTicks = utime + stime;
    e.startTicks = start;
    return true;
}

std::atomic<unsigned long> g_tableScans{0};
std::atomic<unsigned long> g_nameReads{0};
std::atomic<unsigned long> g_samples{0};

}  // namespace

std::optional<ProcessEntry> readProcessSample(pid_t pid, bool waitChannel) {
    if (pid <= 0) {
        errno = ESRCH;
        return std::nullopt;
    }
    ++g_samples;
    const std::string dir = "/proc/" + std::to_string(pid);
    auto stat = readSmallFile(dir + "/stat");
    ProcessEntry e;
    e.pid = pid;
    if (!stat || !parseStat(*stat, e)) {
        errno = ESRCH;
        return std::nullopt;
    }
    if (waitChannel)
        if (auto wchan = readSmallFile(dir + "/wchan")) e.waitChannel = *wchan;
    return e;
}

std::optional<std::string> readProcessExecutable(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    char target[4096];
    const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0) return std::nullopt;
    return std::string(target, static_cast<size_t>(n));
}

std::optional<ProcessEntry> readProcessNames(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    ++g_nameReads;
    ProcessEntry e;
    e.pid = pid;
    e.argv0 = readSmallFile("/proc/" + std::to_string(pid) + "/cmdline", true).value_or(std::string());
    e.executable = readProcessExecutable(pid).value_or(std::string());
    // Gone meanwhile (or a zombie, or a kernel thread): nothing names it.
    if (e.argv0.empty() && e.executable.empty()) return std::nullopt;
    return e;
}

std::optional<ProcessEntry> readProcessEntry(pid_t pid) {
    auto e = readProcessSample(pid, true);
    if (!e) return std::nullopt;
    if (auto names = readProcessNames(pid)) {
        e->argv0 = std::move(names->argv0);
        e->executable = std::move(names->executable);
    }
    return e;
}

unsigned long processTableScans() { return g_tableScans.load(); }
unsigned long processNameReads() { return g_nameReads.load(); }
unsigned long processSampleReads() { return g_samples.load(); }

std::vector<ProcessId> readProcessIds() {
    ++g_tableScans;
    std::vector<ProcessId> pids;
    if (DIR* d = ::opendir("/proc")) {
        while (dirent* ent = ::readdir(d)) {
            char* end = nullptr;
            long v = std::strtol(ent->d_name, &end, 10);
            if (end != ent->d_name && *end == '\0' && v > 0) pids.push_back({static_cast<pid_t>(v), ent->d_ino});
        }
        ::closedir(d);
    }
    std::sort(pids.begin(), pids.end(), [](const ProcessId& a, const ProcessId& b) { return a.pid < b.pid; });
    return pids;
}

std::vector<ProcessEntry> readProcessTable() {
    // Only what names each process: a caller that watches some names reads
    // the rest (readProcessEntry) of the few that bear them.
    const std::vector<ProcessId> pids = readProcessIds();
    std::vector<ProcessEntry> table;
    table.reserve(pids.size());
    for (const ProcessId& id : pids)
        if (auto e = readProcessNames(id.pid)) table.push_back(std::move(*e));
    return table;
}

std::optional<pid_t> spawnDetached(const std::vector<std::string>& argv, const std::string& program) {
    if (argv.empty() || argv[0].empty()) {
        errno = EINVAL;
        return std::nullopt;
    }
    // Everything the children need is prepared here: after fork only
    // async-signal-safe calls are allowed in a threaded process.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const char* file = program.empty() ? argv[0].c_str() : program.c_str();
    // Two report pipes: the middle process tells the new pid, the new
    // process an exec failure (a successful exec closes its end).
    int report[2], execReport[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
    if (::pipe2(execReport, O_CLOEXEC) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return std::nullopt;
    }
    int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    pid_t middle = ::fork();
    if (middle < 0) {
        int err = errno;
        for (int fd : {report[0], report[1], execReport[0], execReport[1]}) ::close(fd);
        if (devNull >= 0) ::close(devNull);
        errno = err;
        return std::nullopt;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::close(execReport[0]);
        ::setsid();
        pid_t child = ::fork();
        if (child != 0) {
            // Tell the caller who was started (or that the fork failed), then
            // leave the new process to init.
            int err = child < 0 ? errno : 0;
            pid_t msg[2] = {child, static_cast<pid_t>(err)};
            (void)!::write(report[1], msg, sizeof msg);
            ::_exit(0);
        }
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (devNull >= 0) ::dup2(devNull, 0);
        ::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execve(file, args.data(), environ);
        int err = errno;
        (void)!::write(execReport[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    ::close(execReport[1]);
    if (devNull >= 0) ::close(devNull);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t msg[2] = {-1, EIO};
    ssize_t got = 0;
    while ((got = ::read(report[0], msg, sizeof msg)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got != static_cast<ssize_t>(sizeof msg) || msg[0] <= 0) {
        ::close(execReport[0]);
        errno = got == static_cast<ssize_t>(sizeof msg) ? msg[1] : EIO;
        return std::nullopt;
    }
    // The exec's failure arrives as its errno; success closes the pipe.
    int execErr = 0;
    ssize_t n = 0;
    while ((n = ::read(execReport[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    ::close(execReport[0]);
    if (n == static_cast<ssize_t>(sizeof execErr)) {
        errno = execErr;
        return std::nullopt;
    }
    return msg[0];
}

}  // namespace platform
