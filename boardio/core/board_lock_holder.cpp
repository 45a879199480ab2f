#include "core/board_lock_holder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "config/log.h"
#include "platform/host.h"

namespace boardio {
namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;
constexpr size_t kMarkSize = sizeof(int32_t);
static_assert(std::atomic<int32_t>::is_always_lock_free);

[[noreturn]] void refuse() { throw std::runtime_error("Cannot create semaphore"); }

int openSafe(const std::string& name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            // The umask must not decide who may use it.
            if (::fchmod(fd, 0600) != 0) {
                ::close(fd);
                refuse();
            }
            return fd;
        }
        if (errno != EEXIST) refuse();
        fd = ::shm_open(name.c_str(), O_RDWR, 0);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // removed in between: make it again
            refuse();
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && ipcObjectSafe(st.st_uid, st.st_mode)) return fd;
        ::close(fd);
        // Left by another user, it could block the board for good. Root
        // removes it and makes its own; anyone else refuses it.
        if (::geteuid() != 0) refuse();
        Log_Error(TAG, "Removing the unsafe board lock mark owned by uid %d with mode %o", static_cast<int>(st.st_uid),
                  static_cast<unsigned>(st.st_mode & 07777));
        if (::shm_unlink(name.c_str()) != 0 && errno != ENOENT) refuse();
    }
    refuse();
}

}  // namespace

bool ipcObjectSafe(uid_t owner, mode_t mode) {
    if (mode & (S_IWGRP | S_IWOTH)) return false;
    return owner == 0 || owner == ::geteuid();
}

std::shared_ptr<BoardLockHolder> BoardLockHolder::open(const std::string& semaphoreIpc) {
    int fd = openSafe(semaphoreIpc + ".holder");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_size < static_cast<off_t>(kMarkSize) && ::ftruncate(fd, kMarkSize) != 0)) {
        ::close(fd);
        refuse();
    }
    void* map = ::mmap(nullptr, kMarkSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        refuse();
    }
    return std::shared_ptr<BoardLockHolder>(new BoardLockHolder(fd, static_cast<std::atomic<int32_t>*>(map)));
}

BoardLockHolder::~BoardLockHolder() {
    ::munmap(mark_, kMarkSize);
    ::close(fd_);
}

bool BoardLockHolder::fileLock(bool take) {
    struct flock fl {};
    fl.l_type = take ? F_WRLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

int BoardLockHolder::tryTake(sem_t* sem, int* tookOverFrom) {
    *tookOverFrom = 0;
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true)) return EAGAIN;
    if (!fileLock(true)) {
        int err = errno;
        busy_ = false;
        return err == EAGAIN || err == EACCES ? EAGAIN : err;
    }
    // No live holder has the file lock now, so nobody else touches the mark.
    int32_t previous = mark_->exchange(static_cast<int32_t>(::getpid()));
    if (::sem_trywait(sem) == 0) return 0;
    int err = errno;
    if (err == EAGAIN && previous != 0) {
        // Its holder ended between taking the semaphore and giving it back.
        *tookOverFrom = previous;
        return 0;
    }
    mark_->store(previous);
    fileLock(false);
    busy_ = false;
    return err;
}

void BoardLockHolder::give(sem_t* sem) {
    ::sem_post(sem);
    mark_->store(0);
    fileLock(false);
    busy_ = false;
}

}  // namespace boardio
