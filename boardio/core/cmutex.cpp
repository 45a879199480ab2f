#include "core/cmutex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>

#include "config/log.h"
#include "platform/host.h"
#include "platform/ipc.h"

namespace boardio {
namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;

// Anyone who can write the semaphore, or who owns it, can hold it forever
// and stop every board operation: only root or our own user may own it,
// and only the owner may write it.
bool safeToUse(const std::string& ipc) {
    struct stat st {};
    if (platform::statSemaphore(ipc, &st) != 0) return false;
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
    return st.st_uid == 0 || st.st_uid == ::geteuid();
}

// Each lock opens and closes the named semaphore; when the last reference
// closes, glibc unmaps it, and the unmap (a TLB flush on every CPU) costs far
// more than the operation it guards. One reference kept for the life of the
// process leaves the mapping in place, so the next open of the same
// semaphore finds it. Each lock still opens, checks and closes it.
void keepMapped(const std::string& ipc) {
    static std::mutex mutex;
    static auto* kept = new std::set<std::string>;
    std::lock_guard<std::mutex> lock(mutex);
    if (!kept->insert(ipc).second) return;
    if (::sem_open(ipc.c_str(), 0) == SEM_FAILED) kept->erase(ipc);
}

}  // namespace

std::string boardLockName() { return platform::ipcName("my_mutex"); }

CMutex::CMutex(const char* name) : name_(name ? name : "") {
    std::string ipc = boardLockName();
    sem_ = ::sem_open(ipc.c_str(), O_CREAT, 0600, 1);
    if (sem_ == SEM_FAILED) {
        sem_ = nullptr;
        throw std::runtime_error("Cannot create semaphore");
    }
    if (!safeToUse(ipc)) {
        ::sem_close(sem_);
        sem_ = nullptr;
        throw std::runtime_error("Cannot create semaphore");
    }
    keepMapped(ipc);
}

CMutex::~CMutex() {
    if (sem_) ::sem_close(sem_);
}

int CMutex::lock() { return lock(retryIntervalMs_, retryCount_); }

int CMutex::lock(unsigned int intervalMs, unsigned int tries) {
    unsigned int count = 0;
    while (count < tries) {
        ++count;
        Log_Debug(TAG, "%s : Try to wait for mutex", name_.c_str());
        if (::sem_trywait(sem_) == 0) {
            Log_Debug(TAG, "%s : Occupied mutex successully", name_.c_str());
            return 0;
        }
        int err = errno;
        if (err != EAGAIN) return err;
        Log_Debug(TAG, "%s : Continue to wait mutex for %d times ", name_.c_str(), static_cast<int>(count + 1));
        platform::host().sleepFor(std::chrono::milliseconds(intervalMs));
    }
    return -1;
}

void CMutex::unlock() {
    ::sem_post(sem_);
    Log_Debug(TAG, "%s : Mutex released", name_.c_str());
}

}  // namespace boardio
