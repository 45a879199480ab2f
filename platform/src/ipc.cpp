/*
 * Maps IPC names to their files under /dev/shm, turns a relative wait into an absolute deadline on
 * the real-time clock, and reads from /proc which user a process runs as. The helpers share no
 * state and make their system calls directly, not through host().
 */
#include "platform/ipc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

// Named semaphores live in the IPC namespace's shm mount, whichever board
// the process runs on: the names are what the emulated board changes, not
// the place. glibc drops leading slashes and prefixes "sem.".
std::string semaphoreFile(const std::string& ipcName) {
    size_t start = ipcName.find_first_not_of('/');
    return "/dev/shm/sem." + (start == std::string::npos ? std::string() : ipcName.substr(start));
}

std::string sharedMemoryFile(const std::string& ipcName) {
    size_t start = ipcName.find_first_not_of('/');
    return "/dev/shm/" + (start == std::string::npos ? std::string() : ipcName.substr(start));
}

int statSemaphore(const std::string& ipcName, struct stat* st) { return ::stat(semaphoreFile(ipcName).c_str(), st); }


timespec ipcDeadline(std::chrono::milliseconds after) {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    long long ms = after.count() < 0 ? 0 : after.count();
    // Carries whole seconds out of the nanoseconds: 1500 ms after 10.7 s gives ns = 1200000000, so
    // tv_sec grows by 1 + 1 and tv_nsec becomes 200000000.
    long long ns = ts.tv_nsec + (ms % 1000) * 1000000LL;
    ts.tv_sec += static_cast<time_t>(ms / 1000 + ns / 1000000000LL);
    ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return ts;
}

std::optional<uid_t> readProcessOwner(pid_t pid) {
    if (pid <= 0) {
        errno = ESRCH;
        return std::nullopt;
    }
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No /proc entry means no such process.
        if (errno == ENOENT) errno = ESRCH;
        return std::nullopt;
    }
    char buffer[4096];
    size_t used = 0;
    // One byte stays free for the terminator that strstr needs.
    while (used < sizeof buffer - 1) {
        ssize_t n = ::read(fd, buffer + used, sizeof buffer - 1 - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    buffer[used] = '\0';
    // "Uid:\treal\teffective\tsaved\tfilesystem"
    const char* line = std::strstr(buffer, "\nUid:");
    if (!line) {
        errno = ESRCH;
        return std::nullopt;
    }
    char* end = nullptr;
    // Skips the newline and "Uid:", then passes over the real uid to reach the effective one.
    std::strtoul(line + 5, &end, 10);
    unsigned long effective = std::strtoul(end, &end, 10);
    // A number cut off at the buffer's end stops at the terminator and is refused.
    if (end == nullptr || (*end != '\t' && *end != ' ')) {
        errno = EINVAL;
        return std::nullopt;
    }
    return static_cast<uid_t>(effective);
}

}  // namespace platform
