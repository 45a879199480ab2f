#include "emu/emulated_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "clock_file.h"
#include "emu/device.h"
#include "emu/standin.h"
#include "hw_registers.h"
#include "path_util.h"
#include "platform/ipc.h"
#include "platform/proc_table.h"
#include "platform/process.h"
#include "platform/sleep_cut.h"
#include "time_zone.h"
#include "virtual_timers.h"

namespace emu {
namespace {

// The board of the newest host, for recording violations. Reached through a
// function so that load-time code of a library finds it constructed.
struct LastBoard {
    std::mutex mutex;
    std::string root;
};
LastBoard& lastBoard() {
    static LastBoard* last = new LastBoard;
    return *last;
}

class EmulatedHost final : public platform::Host {
public:
    explicit EmulatedHost(Board board)
        : board_(std::move(board)),
          models_(makeDeviceModels()),
          standIns_(makeStandIns()),
          regs_(board_),
          rootFd_(::open(board_.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
          timers_({[this](clockid_t c) { return now(c); }, [this] { return clock_.read().fixed; },
                   board_.stateDir() + "/clock"}) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08zx", std::hash<std::string>{}(board_.root()) & 0xffffffffu);
        ipcTag_ = tag;
        // A board without a zone of its own must not keep the one the
        // previous board of this process set.
        std::optional<std::string> tz = board_.readFile(board_.stateDir() + "/tz");
        if (tz) {
            while (!tz->empty() && (tz->back() == '\n' || tz->back() == ' ')) tz->pop_back();
        }
        applyBoardTimeZone(tz);
    }

    const char* name() const override { return "emulated"; }

    // Host path -> tree path. A relative path starts at the working
    // directory, as on the board; either must stay in the tree, through any
    // symbolic link on the way (the last one too unless `followLast` is off).
    std::string mapped(const std::string& path, const char* what, bool followLast = true) {
        if (path.empty()) return path;
        std::string host = absoluteHostPath(path, what);
        auto p = board_.map(host);
        if (!p) strictViolation(std::string(what) + " outside the board tree: " + shown(path, host));
        if (!resolveWithin(board_.root(), *p, followLast))
            strictViolation(std::string(what) + " through a link out of the board tree: " + shown(path, host));
        return *p;
    }
    std::string absoluteHostPath(const std::string& path, const char* what) {
        if (path[0] == '/') return normalisePath(path);
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            strictViolation(std::string(what) + " of a relative path without a working directory: " + path);
        return absolutePath(path, cwd);
    }
    static std::string shown(const std::string& path, const std::string& host) {
        return path == host ? path : path + " (" + host + ")";
    }

    int open(const std::string& path, int flags, mode_t mode) override {
        std::string host = path.empty() ? path : absoluteHostPath(path, "open");
        if (int fd = openBeneath(host, flags, mode); fd >= 0) return fd;
        std::string p = mapped(path, "open", (flags & O_NOFOLLOW) == 0);
        if (!host.empty() && host[0] == '/' && !isUnder(host, board_.root())) {
            for (auto& m : models_) {
                if (!m->handles(board_, host)) continue;
                int err = 0;
                auto dev = m->open(board_, host, flags, &err);
                if (!dev) {
                    errno = err ? err : ENODEV;
                    return -1;
                }
                // Close-on-exec only when asked for, as with the device itself.
                int fd = ::memfd_create("boardemu-device", (flags & O_CLOEXEC) ? MFD_CLOEXEC : 0);
                if (fd < 0) return -1;
                std::lock_guard<std::mutex> lock(fdMutex_);
                devices_[fd] = std::shared_ptr<DeviceFile>(std::move(dev));
                return fd;
            }
        }
        return ::open(p.c_str(), flags, mode);
    }

    std::shared_ptr<DeviceFile> device(int fd) {
        std::lock_guard<std::mutex> lock(fdMutex_);
        auto it = devices_.find(fd);
        return it == devices_.end() ? nullptr : it->second;
    }

    ssize_t read(int fd, void* buf, size_t count) override {
        if (auto d = device(fd)) return d->read(buf, count);
        return ::read(fd, buf, count);
    }
    ssize_t write(int fd, const void* buf, size_t count) override {
        if (auto d = device(fd)) return d->write(buf, count);
        return ::write(fd, buf, count);
    }
    off_t lseek(int fd, off_t offset, int whence) override {
        if (auto d = device(fd)) return d->lseek(offset, whence);
        return ::lseek(fd, offset, whence);
    }
    int close(int fd) override {
        std::shared_ptr<DeviceFile> d;
        {
            std::lock_guard<std::mutex> lock(fdMutex_);
            auto it = devices_.find(fd);
            if (it != devices_.end()) {
                d = it->second;
                devices_.erase(it);
            }
        }
        if (d) d->close();
        timers_.forget(fd);
        return ::close(fd);
    }
    int ioctl(int fd, unsigned long request, void* arg) override {
        if (auto d = device(fd)) return d->ioctl(request, arg);
        // A descriptor that is not open fails with EBADF as on the board;
        // plain tree files have no ioctls, like a regular file there.
        if (::fcntl(fd, F_GETFD) < 0) return -1;
        errno = ENOTTY;
        return -1;
    }
    int fsync(int fd) override {
        if (device(fd)) return 0;
        return ::fsync(fd);
    }
    int fstat(int fd, struct stat* st) override {
        int r = ::fstat(fd, st);
        if (auto d = device(fd); d && r == 0) d->identity(st);
        return r;
    }

    // Device files are memfds behind the model; these act on the memfd.
    int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int ftruncate(int fd, off_t length) override { return ::ftruncate(fd, length); }
    int flock(int fd, int operation) override { return ::flock(fd, operation); }

    int stat(const std::string& path, struct stat* st) override { return ::stat(mapped(path, "stat").c_str(), st); }
    int lstat(const std::string& path, struct stat* st) override {
        return ::lstat(mapped(path, "lstat", false).c_str(), st);
    }
    int access(const std::string& path, int mode) override { return ::access(mapped(path, "access").c_str(), mode); }
    int mkdir(const std::string& path, mode_t mode) override {
        return ::mkdir(mapped(path, "mkdir", false).c_str(), mode);
    }
    int unlink(const std::string& path) override { return ::unlink(mapped(path, "unlink", false).c_str()); }
    int rmdir(const std::string& path) override { return ::rmdir(mapped(path, "rmdir", false).c_str()); }
    int rename(const std::string& from, const std::string& to) override {
        return ::rename(mapped(from, "rename", false).c_str(), mapped(to, "rename", false).c_str());
    }
    int chmod(const std::string& path, mode_t mode) override { return ::chmod(mapped(path, "chmod").c_str(), mode); }
    int chown(const std::string& path, uid_t uid, gid_t gid) override {
        return ::chown(mapped(path, "chown").c_str(), uid, gid);
    }
    int symlink(const std::string& target, const std::string& linkPath) override {
        if (!target.empty() && target[0] == '/') strictViolation("absolute link target in the board tree: " + target);
        return ::symlink(target.c_str(), mapped(linkPath, "symlink", false).c_str());
    }
    std::optional<std::string> readlink(const std::string& path) override {
        char buf[4096];
        ssize_t n = ::readlink(mapped(path, "readlink", false).c_str(), buf, sizeof buf - 1);
        if (n < 0) return std::nullopt;
        return std::string(buf, static_cast<size_t>(n));
    }
    // Sorted, so "first in listing order" is the same on every run.
    std::optional<std::vector<std::string>> listDir(const std::string& path) override {
        DIR* d = ::opendir(mapped(path, "listDir").c_str());
        if (!d) return std::nullopt;
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        names.insert(names.begin(), {".", ".."});
        return names;
    }
    std::string resolvePath(const std::string& hostPath) override { return mapped(hostPath, "resolvePath"); }

    platform::RunResult run(const std::vector<std::string>& argv, const platform::RunOptions& options) override {
        if (argv.empty()) return {};
        const std::string& prog = argv[0];
        std::string base = prog.substr(prog.find_last_of('/') == std::string::npos ? 0 : prog.find_last_of('/') + 1);
        board_.recordToolCall(argv);
        // A program placed in the tree (a test's script, the suite's own
        // `sender`) runs for real, inside the board's environment.
        std::vector<std::string> candidates;
        if (!prog.empty() && prog[0] == '/') {
            if (auto p = board_.map(prog)) candidates.push_back(*p);
        }
        candidates.push_back(board_.stateDir() + "/bin/" + base);
        for (const auto& c : candidates) {
            struct stat st {};
            if (::stat(c.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111))
                return platform::spawnAndCapture(argv, options, c);
        }
        for (const auto& s : standIns_)
            if (s.program == base) return s.answer(board_, argv, options);
        strictViolation("no stand-in for the tool: " + prog);
    }

    int ioperm(unsigned long from, unsigned long num, int turnOn) override { return regs_.ioperm(from, num, turnOn); }
    uint8_t inb(uint16_t port) override { return regs_.inb(port); }
    void outb(uint8_t value, uint16_t port) override { regs_.outb(value, port); }
    int physRead32(uint64_t address, uint32_t* value) override { return regs_.physRead32(address, value); }
    int physWrite32(uint64_t address, uint32_t value) override { return regs_.physWrite32(address, value); }

    std::string ipcName(const std::string& name) override { return name + ".emu" + ipcTag_; }
    // The board's programs are the machine's processes: no tree path.
    std::optional<uid_t> processOwner(pid_t pid) override { return platform::readProcessOwner(pid); }
    std::vector<platform::ProcessEntry> processTable() override { return platform::readProcessTable(); }
    std::optional<platform::ProcessEntry> processEntry(pid_t pid) override { return platform::readProcessEntry(pid); }
    std::vector<platform::ProcessId> processIds() override { return platform::readProcessIds(); }
    std::optional<platform::ProcessEntry> processNames(pid_t pid) override { return platform::readProcessNames(pid); }
    std::optional<std::string> processExecutable(pid_t pid) override { return platform::readProcessExecutable(pid); }
    std::optional<platform::ProcessEntry> processSample(pid_t pid, bool waitChannel) override {
        return platform::readProcessSample(pid, waitChannel);
    }
    // Real signals to real processes: tests run under boardemu-nsrun --pid,
    // where only their own processes are in reach.
    int kill(pid_t pid, int sig) override {
        if (pid <= 0) {
            errno = EINVAL;
            return -1;
        }
        return ::kill(pid, sig);
    }
    // Only a program placed in the tree is started (as run() does), and
    // the start is recorded with the tool calls.
    std::optional<pid_t> startDetached(const std::vector<std::string>& argv) override {
        if (argv.empty() || argv[0].empty()) {
            errno = EINVAL;
            return std::nullopt;
        }
        board_.recordToolCall(argv);
        auto inTree = board_.map(absoluteHostPath(argv[0], "startDetached"));
        if (!inTree) strictViolation("detached start outside the board tree: " + argv[0]);
        struct stat st {};
        if (::stat(inTree->c_str(), &st) != 0) return std::nullopt;
        if (!S_ISREG(st.st_mode) || !(st.st_mode & 0111)) {
            errno = EACCES;
            return std::nullopt;
        }
        return platform::spawnDetached(argv, *inTree);
    }

    timespec now(clockid_t clock) override {
        timespec ts{};
        ::clock_gettime(clock, &ts);
        if (clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC && clock != CLOCK_BOOTTIME) return ts;
        // One reading: the clock may change between two.
        const Board::ClockReading state = clock_.read();
        if (state.fixed) {
            long long ns = state.offsetNs;
            ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
            ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
        } else {
            long long ns = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec + state.offsetNs;
            ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
            ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
        }
        return ts;
    }
    void sleepFor(std::chrono::nanoseconds duration) override {
        if (duration.count() <= 0) return;
        if (clock_.read().virtualSleep) {
            virtualSleep(duration);
            return;
        }
        std::this_thread::sleep_for(duration);
    }
    void sleepUnlessCut(std::chrono::nanoseconds duration) override {
        if (duration.count() <= 0 || platform::sleepsCut()) return;
        if (clock_.read().virtualSleep) {
            virtualSleep(duration);
            return;
        }
        platform::sleepUnlessCut(duration);
    }
    int timerCreate(clockid_t clock, int flags) override { return timers_.create(clock, flags); }
    int timerSet(int fd, int flags, const itimerspec* value, itimerspec* old) override {
        return timers_.set(fd, flags, value, old);
    }

private:
    // A file of the tree opened in one call: the kernel keeps the lookup,
    // links included, beneath the tree's root (what strict mode asks), so a
    // success needs no look at each part of the path. -1 for a device, a path
    // the board does not map, or one the kernel refused (a link out of the
    // tree, or one naming the tree whole, a missing file): the checked way
    // then tells why.
    int openBeneath(const std::string& host, int flags, mode_t mode) {
        if (rootFd_ < 0 || host.empty() || host[0] != '/' || isUnder(host, board_.root())) return -1;
        for (auto& m : models_)
            if (m->handles(board_, host)) return -1;
        auto p = board_.map(host);
        if (!p || p->size() <= board_.root().size() + 1 || !isUnder(*p, board_.root())) return -1;
        open_how how{};
        how.flags = static_cast<uint64_t>(flags);
        how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const char* below = p->c_str() + board_.root().size() + 1;
        return static_cast<int>(::syscall(SYS_openat2, rootFd_, below, &how, sizeof how));
    }

    // Virtual time: the board's clock jumps, the process barely waits.
    void virtualSleep(std::chrono::nanoseconds duration) {
        board_.advanceClock(duration.count());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    Board board_;
    ClockFile clock_{board_};  // before the timers, which read the clock
    std::vector<std::unique_ptr<DeviceModel>> models_;
    std::vector<StandInEntry> standIns_;
    HwRegisters regs_;
    const int rootFd_;  // the tree's root (O_PATH), for openBeneath
    std::string ipcTag_;
    std::mutex fdMutex_;
    std::map<int, std::shared_ptr<DeviceFile>> devices_;
    VirtualTimers timers_;
};

}  // namespace

platform::Host* hostForTree(const std::string& root) {
    auto board = Board::open(root);
    if (!board) {
        std::fprintf(stderr, "boardemu: strict mode: %s=%s is not a board tree made by the emulator\n", kTreeEnv,
                     root.c_str());
        std::abort();
    }
    {
        std::lock_guard<std::mutex> lock(lastBoard().mutex);
        lastBoard().root = board->root();
    }
    return new EmulatedHost(*board);
}

void strictViolation(const std::string& what) {
    std::string root;
    {
        std::lock_guard<std::mutex> lock(lastBoard().mutex);
        root = lastBoard().root;
    }
    if (!root.empty()) {
        int fd = ::open((root + "/.emu/violations").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::string l = what + "\n";
            ssize_t n = ::write(fd, l.data(), l.size());
            (void)n;
            ::close(fd);
        }
    }
    std::fprintf(stderr, "boardemu: strict mode: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace emu
