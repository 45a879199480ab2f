#include "platform/ipc.h"

#include <sys/stat.h>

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

}  // namespace platform
