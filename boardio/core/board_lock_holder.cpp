#include "core/board_lock_holder.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "config/log.h"
#include "platform/host.h"
#include "platform/ipc.h"
#include "platform/lock_wait.h"

namespace boardio {

struct BoardLockHolder::Shared {
    pthread_mutex_t mutex;
    std::atomic<int32_t> mark;  // process id of the one that may hold the semaphore, 0 none
};

namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;
static_assert(std::atomic<int32_t>::is_always_lock_free);

[[noreturn]] void refuse() { throw std::runtime_error("Cannot create semaphore"); }

BoardLockHolder::Shared* mapShared(int fd) {
    void* map = ::mmap(nullptr, sizeof(BoardLockHolder::Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return map == MAP_FAILED ? nullptr : static_cast<BoardLockHolder::Shared*>(map);
}

// An opened object fit to be used as a mark: a file of root's or this
// user's that nobody else may write, large enough.
bool safeMark(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ipcObjectSafe(st.st_uid, st.st_mode) &&
           st.st_size >= static_cast<off_t>(sizeof(BoardLockHolder::Shared));
}

// Makes the object under a name of its own and publishes it by name only
// once its mutex is made, so nobody ever sees a half-made one. nullptr with
// errno EEXIST when another process published one first.
BoardLockHolder::Shared* create(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    std::string draft = name + ".draft." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    int fd = ::shm_open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return nullptr;
    BoardLockHolder::Shared* shared = nullptr;
    // The umask must not decide who may use it.
    if (::fchmod(fd, 0600) == 0 && ::ftruncate(fd, sizeof(BoardLockHolder::Shared)) == 0) shared = mapShared(fd);
    ::close(fd);
    int err = errno;
    if (shared) {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
        // Handed to the waiter at a release (see the header).
        pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&shared->mutex, &attr);
        pthread_mutexattr_destroy(&attr);
        shared->mark.store(0);
        if (::link(platform::sharedMemoryFile(draft).c_str(), platform::sharedMemoryFile(name).c_str()) != 0) {
            err = errno;
            ::munmap(shared, sizeof *shared);
            shared = nullptr;
        }
    }
    ::shm_unlink(draft.c_str());
    errno = err;
    return shared;
}

BoardLockHolder::Shared* openSafe(const std::string& name, const char* what) {
    const bool root = ::geteuid() == 0;
    // Root makes or repairs only under the name lock, taken once it must,
    // and then looks again.
    std::optional<RootNameLock> names;
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = ::shm_open(name.c_str(), O_RDWR, 0);
        const bool missing = fd < 0 && errno == ENOENT;
        struct stat found {};
        // Root opens any file: one it could not open failed for want of a
        // descriptor or the like, which says nothing of what lies there, or
        // another root process put its object there since (a folder's open
        // failing just before it was moved aside). Looked at again, never
        // removed; refused when the looks run out.
        if (fd < 0 && !missing && ::lstat(platform::sharedMemoryFile(name).c_str(), &found) == 0 &&
            S_ISREG(found.st_mode))
            continue;
        if (fd >= 0) {
            const bool safe = safeMark(fd);
            BoardLockHolder::Shared* shared = safe ? mapShared(fd) : nullptr;
            ::close(fd);
            if (shared) return shared;
            if (safe) refuse();  // not mapped: never removed for that
        }
        if (root && !names) {
            names.emplace();
            continue;
        }
        if (missing) {
            if (auto* shared = create(name)) return shared;
            if (errno == EEXIST) continue;  // another process was first: use its one
            refuse();
        }
        // Left by another user, it could block the board for good. Root
        // removes it and makes its own; anyone else refuses it.
        if (!root || !names->held() || !clearUnsafeName(platform::sharedMemoryFile(name), what)) refuse();
    }
    refuse();
}

// The semaphore, taken while this build's mark was free, looked at through
// the earlier build's mark (the same mark without the hand-off, under
// kEarlierHolderSuffix): 0 when it is now this process's, *tookOverFrom set
// when an earlier build's process ended holding it (its word then cleared);
// EAGAIN when its mark is missing, unsafe, free or held by a live process.
// Without this the semaphore stayed taken until reboot.
int takeFromEarlierBuild(const std::string& name, sem_t* sem, int* tookOverFrom) {
    const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
    if (fd < 0) return EAGAIN;
    BoardLockHolder::Shared* earlier = safeMark(fd) ? mapShared(fd) : nullptr;
    ::close(fd);
    if (!earlier) return EAGAIN;
    int result = EAGAIN;
    const int r = ::pthread_mutex_trylock(&earlier->mutex);
    if (r == EOWNERDEAD) {
        ::pthread_mutex_consistent(&earlier->mutex);
        const int32_t ended = earlier->mark.exchange(0);
        // Its mutex held, no process of that build takes the semaphore: one
        // that ended giving it back (posted, its word not yet cleared) left
        // it free, one that ended holding it left it taken.
        if (::sem_trywait(sem) == 0) {
            result = 0;
        } else if (errno == EAGAIN && ended != 0) {
            *tookOverFrom = ended;
            result = 0;
        }
    }
    if (r == 0 || r == EOWNERDEAD) ::pthread_mutex_unlock(&earlier->mutex);
    ::munmap(earlier, sizeof *earlier);
    return result;
}

}  // namespace

RootNameLock::RootNameLock() {
    // Read-only suffices for flock, and opens on a read-only /run once the
    // file exists (a unit with ProtectSystem=strict).
    const int fd = platform::open(kFile, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log_Error(TAG, "Cannot open %s, so what another user leaves under the board lock's names is refused, not "
                       "replaced: %s (it must be a file of root's in a folder of root's)",
                  kFile, std::strerror(errno));
        return;
    }
    struct stat st {};
    if (platform::host().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Log_Error(TAG, "%s is not root's alone (owner %d, mode %o), so what another user leaves under the board "
                       "lock's names is refused, not replaced: removing it puts that right",
                  kFile, static_cast<int>(st.st_uid), static_cast<unsigned>(st.st_mode & 07777));
        platform::host().close(fd);
        return;
    }
    int rc;
    while ((rc = platform::host().flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        Log_Error(TAG, "Cannot lock %s: %s", kFile, std::strerror(errno));
        platform::host().close(fd);
        return;
    }
    fd_ = fd;
}

RootNameLock::~RootNameLock() {
    if (fd_ >= 0) platform::host().close(fd_);
}

bool clearUnsafeName(const std::string& file, const char* what) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode)) {
        Log_Error(TAG, "Removing the unsafe %s owned by uid %d with mode %o", what, static_cast<int>(st.st_uid),
                  static_cast<unsigned>(st.st_mode & 07777));
        return ::unlink(file.c_str()) == 0 || errno == ENOENT;
    }
    // A name nobody can have taken before (another user could, knowing the pid).
    std::random_device random;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%08x%08x", random(), random());
    const std::string aside = file + ".unsafe." + tag;
    if (::rename(file.c_str(), aside.c_str()) != 0) return errno == ENOENT;
    Log_Error(TAG, "Moved the unsafe %s that was no file (owned by uid %d, mode %o) aside to %s", what,
              static_cast<int>(st.st_uid), static_cast<unsigned>(st.st_mode), aside.c_str());
    return true;
}

bool ipcObjectSafe(uid_t owner, mode_t mode) {
    if (mode & (S_IWGRP | S_IWOTH)) return false;
    return owner == 0 || owner == ::geteuid();
}

std::shared_ptr<BoardLockHolder> BoardLockHolder::open(const std::string& semaphoreIpc) {
    return std::shared_ptr<BoardLockHolder>(new BoardLockHolder(
        openSafe(semaphoreIpc + kHolderSuffix, "board lock mark"), semaphoreIpc + kEarlierHolderSuffix));
}

pthread_mutex_t* openHandOffMutex(const std::string& ipc) {
    static_assert(offsetof(BoardLockHolder::Shared, mutex) == 0);
    try {
        return &openSafe(ipc, "firmware operation queue")->mutex;
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

void closeHandOffMutex(pthread_mutex_t* mutex) {
    if (mutex) ::munmap(mutex, sizeof(BoardLockHolder::Shared));
}

BoardLockHolder::~BoardLockHolder() { ::munmap(shared_, sizeof *shared_); }

int BoardLockHolder::tryTake(sem_t* sem, pid_t self, int* tookOverFrom) {
    *tookOverFrom = 0;
    return takeSemaphore(sem, self, ::pthread_mutex_trylock(&shared_->mutex), tookOverFrom);
}

int BoardLockHolder::waitTake(sem_t* sem, pid_t self, const timespec& until, int* tookOverFrom) {
    *tookOverFrom = 0;
    const bool fellBack = platform::lockUntilFellBack();
    const int r = platform::lockUntil(&shared_->mutex, until);
    if (!fellBack && platform::lockUntilFellBack())
        Log_Error(TAG, "The kernel has no timed wait on the monotonic clock for the board lock's mark (Linux 5.14): "
                       "waiting on the real-time clock");
    return takeSemaphore(sem, self, r, tookOverFrom);
}

int BoardLockHolder::takeSemaphore(sem_t* sem, pid_t self, int r, int* tookOverFrom) {
    bool ownerDied = r == EOWNERDEAD;
    if (ownerDied) {
        ::pthread_mutex_consistent(&shared_->mutex);
    } else if (r != 0) {
        return r == EBUSY || r == EDEADLK || r == ETIMEDOUT ? EAGAIN : r;
    }
    // Nobody else in the protocol touches the mark while the mutex is ours.
    int32_t previous = shared_->mark.exchange(static_cast<int32_t>(self));
    if (::sem_trywait(sem) == 0) return 0;
    int err = errno;
    if (err == EAGAIN && ownerDied && previous != 0) {
        // Its holder ended between taking the semaphore and giving it back.
        *tookOverFrom = previous;
        return 0;
    }
    // Taken while this mark was free: held outside this protocol, maybe by
    // an earlier build's process that ended holding it.
    if (err == EAGAIN && takeFromEarlierBuild(earlierMark_, sem, tookOverFrom) == 0) return 0;
    shared_->mark.store(previous);
    ::pthread_mutex_unlock(&shared_->mutex);
    return err;
}

void BoardLockHolder::give(sem_t* sem) {
    ::sem_post(sem);
    shared_->mark.store(0);
    ::pthread_mutex_unlock(&shared_->mutex);
}

}  // namespace boardio
