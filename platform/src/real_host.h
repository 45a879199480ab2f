/*
 * Declares the Host that acts on the real machine, and the guard its methods call before touching
 * it. The class has no data members of its own, so select.cpp can serve all callers from one
 * static instance, returned by realHost() and, when no emulated board is chosen, by host(). The
 * guard is defined there too, because it has to compare the active host with that instance.
 */
#pragma once
#include "platform/host.h"

namespace platform {

// Plain libc on the machine's own paths. Reads no environment variable.
class RealHost final : public Host {
public:
    const char* name() const override { return "real"; }
    int open(const std::string& path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buf, size_t count) override;
    ssize_t write(int fd, const void* buf, size_t count) override;
    off_t lseek(int fd, off_t offset, int whence) override;
    int close(int fd) override;
    // The request decides what arg points to and whether it is read or written; no check is made
    // here.
    int ioctl(int fd, unsigned long request, void* arg) override;
    int fsync(int fd) override;
    int fstat(int fd, struct stat* st) override;
    int fchmod(int fd, mode_t mode) override;
    int ftruncate(int fd, off_t length) override;
    int flock(int fd, int operation) override;
    int stat(const std::string& path, struct stat* st) override;
    // Describes a symbolic link itself, so it succeeds where stat fails on a link whose target is
    // gone.
    int lstat(const std::string& path, struct stat* st) override;
    int access(const std::string& path, int mode) override;
    int mkdir(const std::string& path, mode_t mode) override;
    int unlink(const std::string& path) override;
    int rmdir(const std::string& path) override;
    int rename(const std::string& from, const std::string& to) override;
    int chmod(const std::string& path, mode_t mode) override;
    int chown(const std::string& path, uid_t uid, gid_t gid) override;
    int symlink(const std::string& target, const std::string& linkPath) override;
    std::optional<std::string> readlink(const std::string& path) override;
    std::optional<std::vector<std::string>> listDir(const std::string& path) override;
    std::string resolvePath(const std::string& hostPath) override;
    RunResult run(const std::vector<std::string>& argv, const RunOptions& options) override;
    // Opens (turnOn nonzero) or closes `num` ports starting at `from`, for the calling thread
    // only.
    int ioperm(unsigned long from, unsigned long num, int turnOn) override;
    uint8_t inb(uint16_t port) override;
    void outb(uint8_t value, uint16_t port) override;
    // Returns 0 on success and -1 when /dev/mem cannot be opened or mapped.
    int physRead32(uint64_t address, uint32_t* value) override;
    int physWrite32(uint64_t address, uint32_t value) override;
    std::string ipcName(const std::string& name) override;
    std::optional<uid_t> processOwner(pid_t pid) override;
    std::vector<ProcessEntry> processTable() override;
    std::optional<ProcessEntry> processEntry(pid_t pid) override;
    std::vector<ProcessId> processIds() override;
    std::optional<ProcessEntry> processNames(pid_t pid) override;
    std::optional<std::string> processExecutable(pid_t pid) override;
    std::optional<ProcessEntry> processSample(pid_t pid, bool waitChannel) override;
    // Signal 0 sends nothing and only tests whether the process exists and may be signalled.
    int kill(pid_t pid, int sig) override;
    std::optional<pid_t> startDetached(const std::vector<std::string>& argv) override;
    timespec now(clockid_t clock) override;
    void sleepFor(std::chrono::nanoseconds duration) override;
    // Ends early only if the calling thread has blocked sleepCutSignal(); otherwise the full
    // duration is slept.
    void sleepUnlessCut(std::chrono::nanoseconds duration) override;
    // The descriptor is waited on with read, which yields an eight-byte expiry count, and is
    // released with close.
    int timerCreate(clockid_t clock, int flags) override;
    int timerSet(int fd, int flags, const itimerspec* value, itimerspec* old) override;
};

// Called by RealHost before every access: aborts when the process runs on
// the emulated board (strict mode), so nothing reaches the build machine.
void guardRealAccess(const char* what, const std::string& detail);

}  // namespace platform
