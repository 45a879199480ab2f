/*
 * Carries file, process, port, physical memory and timer requests to the kernel through libc, or
 * to the platform's process helpers. Apart from now, sleepFor and sleepUnlessCut, the methods here
 * first pass guardRealAccess, so on an emulated board the request stops before it reaches the
 * machine. The wrappers keep no state between calls; descriptors belong to the caller, and libc
 * results come back as they are, with errno for the cause. Register access goes through a one-page
 * mapping of /dev/mem that lasts for a single read or write.
 */
#include "real_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/io.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/ipc.h"
#include "platform/process.h"
#include "platform/proc_table.h"
#include "platform/sleep_cut.h"

namespace platform {

int RealHost::open(const std::string& path, int flags, mode_t mode) {
    // In a BOARD_EMULATION build the guard asks host() which host is active, so the first guarded
    // call may also fix the choice for the process. In other builds it does nothing.
    guardRealAccess("open", path);
    return ::open(path.c_str(), flags, mode);
}
ssize_t RealHost::read(int fd, void* buf, size_t count) {
    guardRealAccess("read", {});
    // May deliver fewer bytes than asked, and 0 at end of file. There is no retry on EINTR, so
    // loops belong to the caller.
    return ::read(fd, buf, count);
}
ssize_t RealHost::write(int fd, const void* buf, size_t count) {
    guardRealAccess("write", {});
    return ::write(fd, buf, count);
}
off_t RealHost::lseek(int fd, off_t offset, int whence) {
    guardRealAccess("lseek", {});
    return ::lseek(fd, offset, whence);
}
int RealHost::close(int fd) {
    guardRealAccess("close", {});
    return ::close(fd);
}
int RealHost::ioctl(int fd, unsigned long request, void* arg) {
    guardRealAccess("ioctl", {});
    return ::ioctl(fd, request, arg);
}
int RealHost::fsync(int fd) {
    guardRealAccess("fsync", {});
    return ::fsync(fd);
}
int RealHost::fstat(int fd, struct stat* st) {
    guardRealAccess("fstat", {});
    return ::fstat(fd, st);
}
int RealHost::fchmod(int fd, mode_t mode) {
    guardRealAccess("fchmod", {});
    return ::fchmod(fd, mode);
}
int RealHost::ftruncate(int fd, off_t length) {
    guardRealAccess("ftruncate", {});
    return ::ftruncate(fd, length);
}
int RealHost::flock(int fd, int operation) {
    guardRealAccess("flock", {});
    // The lock belongs to the open file description: duplicated descriptors share it. Waits for a
    // holder unless LOCK_NB is given.
    return ::flock(fd, operation);
}
int RealHost::stat(const std::string& path, struct stat* st) {
    guardRealAccess("stat", path);
    return ::stat(path.c_str(), st);
}
int RealHost::lstat(const std::string& path, struct stat* st) {
    guardRealAccess("lstat", path);
    return ::lstat(path.c_str(), st);
}
int RealHost::access(const std::string& path, int mode) {
    guardRealAccess("access", path);
    return ::access(path.c_str(), mode);
}
int RealHost::mkdir(const std::string& path, mode_t mode) {
    guardRealAccess("mkdir", path);
    return ::mkdir(path.c_str(), mode);
}
int RealHost::unlink(const std::string& path) {
    guardRealAccess("unlink", path);
    return ::unlink(path.c_str());
}
int RealHost::rmdir(const std::string& path) {
    guardRealAccess("rmdir", path);
    return ::rmdir(path.c_str());
}
int RealHost::rename(const std::string& from, const std::string& to) {
    guardRealAccess("rename", from);
    // An existing target is replaced in one step, but both paths must be on the same filesystem,
    // or this fails with EXDEV.
    return ::rename(from.c_str(), to.c_str());
}
int RealHost::chmod(const std::string& path, mode_t mode) {
    guardRealAccess("chmod", path);
    return ::chmod(path.c_str(), mode);
}
int RealHost::chown(const std::string& path, uid_t uid, gid_t gid) {
    guardRealAccess("chown", path);
    return ::chown(path.c_str(), uid, gid);
}
int RealHost::symlink(const std::string& target, const std::string& linkPath) {
    // The guard names the link, the path being created; the target is only stored as text and need
    // not exist.
    guardRealAccess("symlink", linkPath);
    return ::symlink(target.c_str(), linkPath.c_str());
}
std::optional<std::string> RealHost::readlink(const std::string& path) {
    guardRealAccess("readlink", path);
    char buf[4096];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) return std::nullopt;
    // readlink writes no terminating zero, so the length it returned sets the end of the string.
    return std::string(buf, static_cast<size_t>(n));
}
std::optional<std::vector<std::string>> RealHost::listDir(const std::string& path) {
    guardRealAccess("listDir", path);
    DIR* d = ::opendir(path.c_str());
    // No value means the directory could not be opened, which callers can tell apart from an empty
    // list.
    if (!d) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    // Names are in directory order, unsorted, and include "." and ".." where the filesystem
    // reports them.
    return names;
}
std::string RealHost::resolvePath(const std::string& hostPath) {
    guardRealAccess("resolvePath", hostPath);
    return hostPath;
}
RunResult RealHost::run(const std::vector<std::string>& argv, const RunOptions& options) {
    // An empty argv has no element 0 to name, so the guard gets an empty string; the vector is
    // still passed on.
    guardRealAccess("run", argv.empty() ? std::string() : argv[0]);
    return spawnAndCapture(argv, options);
}
int RealHost::ioperm(unsigned long from, unsigned long num, int turnOn) {
    guardRealAccess("ioperm", {});
    return ::ioperm(from, num, turnOn);
}
uint8_t RealHost::inb(uint16_t port) {
    guardRealAccess("inb", {});
    // Needs an earlier successful ioperm for this port in the same thread; without the permission
    // the instruction raises a signal instead of returning an error.
    return ::inb(port);
}
// The value comes first and the port second, as in glibc; swapped arguments could still compile.
void RealHost::outb(uint8_t value, uint16_t port) {
    guardRealAccess("outb", {});
    ::outb(value, port);
}

namespace {
// Maps the page holding `address` from /dev/mem and runs fn on the register.
template <typename Fn>
int withPhysRegister(uint64_t address, bool write, Fn fn) {
    // A shared writable mapping needs a descriptor opened O_RDWR, so the open mode and the
    // protection below both follow `write`.
    int fd = ::open("/dev/mem", (write ? O_RDWR : O_RDONLY) | O_SYNC | O_CLOEXEC);
    if (fd < 0) return -1;
    long page = ::sysconf(_SC_PAGESIZE);
    // mmap takes only page-aligned offsets. With 4096-byte pages, address 0x12345404 gives base
    // 0x12345000 and leaves 0x404 to add back.
    uint64_t base = address & ~static_cast<uint64_t>(page - 1);
    // The mapping stays valid after its descriptor is closed, so the close can come before the
    // failure check and serves both outcomes.
    void* map = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED, fd,
                       static_cast<off_t>(base));
    ::close(fd);
    if (map == MAP_FAILED) return -1;
    // The address must be a multiple of four: an access at page offset 0xFFE would run past the
    // mapped page. volatile keeps the compiler from dropping or merging the access.
    auto* reg = reinterpret_cast<volatile uint32_t*>(static_cast<char*>(map) + (address - base));
    fn(reg);
    ::munmap(map, static_cast<size_t>(page));
    return 0;
}
}  // namespace

int RealHost::physRead32(uint64_t address, uint32_t* value) {
    guardRealAccess("physRead32", "/dev/mem");
    // *value is written only once the mapping succeeds; on -1 it keeps what it held.
    return withPhysRegister(address, false, [&](volatile uint32_t* r) { *value = *r; });
}
int RealHost::physWrite32(uint64_t address, uint32_t value) {
    guardRealAccess("physWrite32", "/dev/mem");
    // Replaces the whole 32-bit word, so changing single bits takes a physRead32 first.
    return withPhysRegister(address, true, [&](volatile uint32_t* r) { *r = value; });
}
std::string RealHost::ipcName(const std::string& name) {
    guardRealAccess("ipcName", name);
    return name;
}
std::optional<uid_t> RealHost::processOwner(pid_t pid) {
    guardRealAccess("processOwner", std::to_string(pid));
    return readProcessOwner(pid);
}
std::vector<ProcessEntry> RealHost::processTable() {
    guardRealAccess("processTable", "/proc");
    return readProcessTable();
}
std::optional<ProcessEntry> RealHost::processEntry(pid_t pid) {
    guardRealAccess("processEntry", std::to_string(pid));
    return readProcessEntry(pid);
}
std::vector<ProcessId> RealHost::processIds() {
    guardRealAccess("processIds", "/proc");
    return readProcessIds();
}
std::optional<ProcessEntry> RealHost::processNames(pid_t pid) {
    guardRealAccess("processNames", std::to_string(pid));
    return readProcessNames(pid);
}
std::optional<std::string> RealHost::processExecutable(pid_t pid) {
    guardRealAccess("processExecutable", std::to_string(pid));
    return readProcessExecutable(pid);
}
std::optional<ProcessEntry> RealHost::processSample(pid_t pid, bool waitChannel) {
    guardRealAccess("processSample", std::to_string(pid));
    return readProcessSample(pid, waitChannel);
}
int RealHost::kill(pid_t pid, int sig) {
    guardRealAccess("kill", std::to_string(pid));
    // To the system call, 0 means the caller's process group, -1 nearly all processes and lower
    // values another group. Only single processes may be signalled here.
    if (pid <= 0) {
        errno = EINVAL;
        return -1;
    }
    return ::kill(pid, sig);
}
std::optional<pid_t> RealHost::startDetached(const std::vector<std::string>& argv) {
    guardRealAccess("startDetached", argv.empty() ? std::string() : argv[0]);
    return spawnDetached(argv);
}
timespec RealHost::now(clockid_t clock) {
    // Zeroed first, so a clock the kernel rejects reads as time 0.
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return ts;
}
void RealHost::sleepFor(std::chrono::nanoseconds duration) {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}
// The qualified name is needed: a bare sleepUnlessCut would find this method and recurse.
void RealHost::sleepUnlessCut(std::chrono::nanoseconds duration) { platform::sleepUnlessCut(duration); }
int RealHost::timerCreate(clockid_t clock, int flags) {
    guardRealAccess("timerCreate", {});
    return ::timerfd_create(clock, flags);
}
int RealHost::timerSet(int fd, int flags, const itimerspec* value, itimerspec* old) {
    guardRealAccess("timerSet", {});
    // A zero it_value disarms the timer; the time is relative unless flags holds
    // TFD_TIMER_ABSTIME.
    return ::timerfd_settime(fd, flags, value, old);
}

}  // namespace platform
