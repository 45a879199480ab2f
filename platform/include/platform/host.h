// The one door between the suite and the machine it runs on.
//
// Every access to a host path, a device node, an outside tool, x86 ports,
// physical memory, a POSIX IPC name or the clock goes through platform::host().
// On a board that is plain libc (RealHost); on a build machine it is the
// emulated board (emu/), selected at start-up when BOARDEMU_TREE names a board
// tree and the build has BOARD_EMULATION compiled in.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RunOptions {
    bool mergeStderr = false;                  // "2>&1": stderr joins stdout in `output`
    std::chrono::milliseconds timeout{30000};  // the child is killed after this
    std::string input;                         // written to the child's stdin
    // Killed (SIGKILL) when the thread that started it ends, the caller's
    // process killed included, instead of running on beside whatever the
    // caller's successor starts.
    bool endWithCaller = false;
};

struct RunResult {
    bool started = false;  // the program could be started at all
    bool exited = false;   // it ended by exit() (not by a signal or time-out)
    int exitCode = -1;     // valid when exited
    int termSignal = 0;    // the signal that ended it, 0 if none
    bool timedOut = false;
    std::string output;       // stdout (plus stderr with mergeStderr)
    std::string errorOutput;  // stderr without mergeStderr
    bool ok() const { return started && exited && exitCode == 0; }
};

// One entry of a listing of the process table: the pid, and the inode
// number /proc lists it under, which the kernel makes anew for each process
// given the pid (a pid reused by a new process lists under another one).
struct ProcessId {
    pid_t pid = 0;
    ino_t entry = 0;
};

// One process of the kernel's process table.
struct ProcessEntry {
    pid_t pid = 0;
    std::string argv0;       // first word of its command line; empty for kernel threads and zombies
    std::string executable;  // the file it runs (target of /proc/<pid>/exe); empty when unreadable
    char state = '?';        // the state letter: R, S, D, T, t, W, X, Z, I ...
    unsigned long long cpuTicks = 0;  // user + system time of all its threads, in clock ticks
    unsigned long long startTicks = 0;  // when it started, in clock ticks since boot: another is another process
    std::string waitChannel;          // kernel function it sleeps in; "0" or empty when running
};

class Host {
public:
    virtual ~Host() = default;
    virtual const char* name() const = 0;  // "real" or "emulated"

    // --- files and device nodes (libc semantics: -1 and errno on failure) ---
    virtual int open(const std::string& path, int flags, mode_t mode = 0) = 0;
    virtual ssize_t read(int fd, void* buf, size_t count) = 0;
    virtual ssize_t write(int fd, const void* buf, size_t count) = 0;
    virtual off_t lseek(int fd, off_t offset, int whence) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual int fsync(int fd) = 0;
    virtual int fstat(int fd, struct stat* st) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int ftruncate(int fd, off_t length) = 0;
    // Advisory whole-file lock (LOCK_SH, LOCK_EX, LOCK_UN, | LOCK_NB).
    virtual int flock(int fd, int operation) = 0;

    virtual int stat(const std::string& path, struct stat* st) = 0;
    virtual int lstat(const std::string& path, struct stat* st) = 0;
    virtual int access(const std::string& path, int mode) = 0;
    virtual int mkdir(const std::string& path, mode_t mode) = 0;
    virtual int unlink(const std::string& path) = 0;
    virtual int rmdir(const std::string& path) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int chmod(const std::string& path, mode_t mode) = 0;
    virtual int chown(const std::string& path, uid_t uid, gid_t gid) = 0;
    virtual int symlink(const std::string& target, const std::string& linkPath) = 0;
    virtual std::optional<std::string> readlink(const std::string& path) = 0;
    // Entry names in listing order, "." and ".." first. nullopt (errno set)
    // when the directory cannot be opened.
    virtual std::optional<std::vector<std::string>> listDir(const std::string& path) = 0;
    // For third-party code that opens a file itself (the log library): the
    // path to hand it for this host path.
    virtual std::string resolvePath(const std::string& hostPath) = 0;

    // --- outside tools, always from an argument vector, never a shell ---
    virtual RunResult run(const std::vector<std::string>& argv, const RunOptions& options) = 0;

    // --- x86 port I/O ---
    virtual int ioperm(unsigned long from, unsigned long num, int turnOn) = 0;
    virtual uint8_t inb(uint16_t port) = 0;
    virtual void outb(uint8_t value, uint16_t port) = 0;

    // --- physical memory registers (through /dev/mem) ---
    virtual int physRead32(uint64_t address, uint32_t* value) = 0;
    virtual int physWrite32(uint64_t address, uint32_t value) = 0;

    // --- POSIX IPC: the name to pass to sem_open/shm_open/mq_open ---
    virtual std::string ipcName(const std::string& name) = 0;

    // --- processes: the effective user of a running process, the owner of
    // what it creates. nullopt (errno set) when there is no such process.
    // Processes are the kernel's on any board, so both hosts ask it. ---
    virtual std::optional<uid_t> processOwner(pid_t pid) = 0;
    // The process table, in pid order, and one entry of it (nullopt, errno
    // ESRCH, when there is no such process).
    virtual std::vector<ProcessEntry> processTable() = 0;
    virtual std::optional<ProcessEntry> processEntry(pid_t pid) = 0;
    // The parts of both for a caller that keeps what it read: the pids
    // with their entries' numbers, in pid order (one listing of the table);
    // what names one process (argv0 and executable; nullopt when nothing
    // does: gone, a zombie, a kernel thread); and its state and CPU time,
    // with its wait channel when asked (nullopt, errno ESRCH, when it is
    // gone). processExecutable is the executable alone (one system call;
    // nullopt when the link cannot be read: gone, a zombie, a kernel thread,
    // another user's), for a caller that reads argv0 again only when that
    // changed.
    virtual std::vector<ProcessId> processIds() = 0;
    virtual std::optional<ProcessEntry> processNames(pid_t pid) = 0;
    virtual std::optional<std::string> processExecutable(pid_t pid) = 0;
    virtual std::optional<ProcessEntry> processSample(pid_t pid, bool waitChannel) = 0;
    // kill(2) to one process; pid 0 and negative pids (process groups,
    // "everyone") are refused with EINVAL.
    virtual int kill(pid_t pid, int sig) = 0;
    // Starts argv[0] (a path) detached: not our child, in a session of its
    // own. Its pid, or nullopt (errno set) when it could not be started.
    virtual std::optional<pid_t> startDetached(const std::vector<std::string>& argv) = 0;

    // --- time ---
    virtual timespec now(clockid_t clock) = 0;
    virtual void sleepFor(std::chrono::nanoseconds duration) = 0;
    // A wait whose length a caller named (a tone, a USB refresh's time off),
    // which the thread's owner may end early (platform/sleep_cut.h). Every
    // other wait goes through sleepFor and runs its full time.
    virtual void sleepUnlessCut(std::chrono::nanoseconds duration) = 0;

    // --- timer descriptors: timerfd_create/timerfd_settime semantics on the
    // host's clocks (the emulated board's follow its clock). Close them with
    // close() above. ---
    virtual int timerCreate(clockid_t clock, int flags) = 0;
    virtual int timerSet(int fd, int flags, const itimerspec* value, itimerspec* old) = 0;
};

// The process's host, chosen once on first use.
Host& host();

// The libc implementation. Used by host() on a board. Under emulation every
// call on it is a strict-mode violation (the process aborts).
Host& realHost();

// True when this process runs on the emulated board.
bool emulated();

// Short forms for the common calls.
inline int open(const std::string& p, int f, mode_t m = 0) { return host().open(p, f, m); }
inline ssize_t read(int fd, void* b, size_t n) { return host().read(fd, b, n); }
inline ssize_t write(int fd, const void* b, size_t n) { return host().write(fd, b, n); }
inline int close(int fd) { return host().close(fd); }
inline int ioctl(int fd, unsigned long r, void* a) { return host().ioctl(fd, r, a); }
inline RunResult run(const std::vector<std::string>& argv, const RunOptions& o = {}) { return host().run(argv, o); }
inline std::string ipcName(const std::string& n) { return host().ipcName(n); }
inline std::optional<uid_t> processOwner(pid_t pid) { return host().processOwner(pid); }
inline std::vector<ProcessEntry> processTable() { return host().processTable(); }
inline std::optional<ProcessEntry> processEntry(pid_t pid) { return host().processEntry(pid); }
inline std::vector<ProcessId> processIds() { return host().processIds(); }
inline std::optional<ProcessEntry> processNames(pid_t pid) { return host().processNames(pid); }
inline std::optional<std::string> processExecutable(pid_t pid) { return host().processExecutable(pid); }
inline std::optional<ProcessEntry> processSample(pid_t pid, bool waitChannel) {
    return host().processSample(pid, waitChannel);
}
inline int kill(pid_t pid, int sig) { return host().kill(pid, sig); }
inline std::optional<pid_t> startDetached(const std::vector<std::string>& argv) { return host().startDetached(argv); }

}  // namespace platform
