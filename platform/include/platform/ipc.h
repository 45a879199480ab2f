// Facts about POSIX IPC objects that the libc calls do not report.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace platform {

// The file that backs the named semaphore `ipcName` (the name given to
// sem_open, already passed through platform::ipcName).
std::string semaphoreFile(const std::string& ipcName);

// stat of that file: owner and permission bits of the semaphore.
// 0, or -1 with errno set.
int statSemaphore(const std::string& ipcName, struct stat* st);

// The file that backs the shared-memory object `ipcName` (the name given to
// shm_open), for publishing a finished object under its name with link().
std::string sharedMemoryFile(const std::string& ipcName);

// The absolute time, `after` from now, for mq_timedsend and
// mq_timedreceive. They wait on the kernel's own CLOCK_REALTIME, which the
// emulated board's clock does not move, so the deadline is read from it.
timespec ipcDeadline(std::chrono::milliseconds after);

// The effective user id in /proc/<pid>/status of the kernel's process
// table; what both hosts answer for processOwner. nullopt with errno set
// (ESRCH when the process is gone).
std::optional<uid_t> readProcessOwner(pid_t pid);

}  // namespace platform
