// Facts about POSIX IPC objects that the libc calls do not report.
#pragma once

#include <sys/stat.h>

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

}  // namespace platform
