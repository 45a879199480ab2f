// The holder mark of the board lock: a small shared-memory object beside the
// semaphore ("my_mutex.holder-pi") with a robust process-shared mutex and a
// word. The process that holds the board lock holds that mutex for as long
// as it holds the semaphore, and the word is set from just before it takes
// the semaphore until just after it gives it back. When a process ends while
// holding the mutex, the kernel hands it to the next one that asks, marked as
// left by a dead owner: a waiter that gets it so, with the word set and the
// semaphore taken, knows that the holder died inside a locked operation and
// takes the lock over instead of waiting for ever. A semaphore taken while
// the word is clear is held by someone outside this protocol and is waited
// for as before. Taking and giving back cost no system call while nobody
// waits. The mutex hands itself over (priority inheritance): a release
// while another process waits makes that process its holder, so the
// releaser, asking again at once, queues behind it instead of taking it back
// before the woken one runs.
#pragma once

#include <pthread.h>
#include <semaphore.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>

namespace boardio {

// The mark's name after the semaphore's. An earlier build made its mark,
// "my_mutex.holder", without priority inheritance (no hand-off); one left
// in /dev/shm until reboot must not be taken for this one, so this one has
// a name of its own. Both builds still share the semaphore, and a process
// of the earlier build that ended holding it is seen by its own mark.
inline constexpr const char* kHolderSuffix = ".holder-pi";
inline constexpr const char* kEarlierHolderSuffix = ".holder";

class BoardLockHolder {
public:
    // Opens (making it when missing) the mark for the semaphore named ipc.
    // Throws std::runtime_error("Cannot create semaphore") when the object
    // cannot be opened or is not safe to use; root replaces an unsafe one
    // (RootNameLock).
    static std::shared_ptr<BoardLockHolder> open(const std::string& semaphoreIpc);
    ~BoardLockHolder();
    BoardLockHolder(const BoardLockHolder&) = delete;
    BoardLockHolder& operator=(const BoardLockHolder&) = delete;

    // One try at the semaphore for process `self`: 0 taken, EAGAIN held by
    // a live holder (or outside the protocol), another errno value on
    // failure. *tookOverFrom is the process id of a dead holder whose lock
    // was taken over, else 0. The thread that took it gives it back.
    int tryTake(sem_t* sem, pid_t self, int* tookOverFrom);
    // The same, waiting until `until` (CLOCK_MONOTONIC) while a holder in
    // the protocol has it: woken the moment it gives the lock back or ends
    // (platform/lock_wait.h: what this needs of the kernel).
    // EAGAIN at `until`, or earlier when the semaphore is held outside the
    // protocol (nobody wakes us for that one).
    int waitTake(sem_t* sem, pid_t self, const timespec& until, int* tookOverFrom);
    // Gives the semaphore back and drops the mark.
    void give(sem_t* sem);

    struct Shared;

private:
    BoardLockHolder(Shared* shared, std::string earlierMark) : shared_(shared), earlierMark_(std::move(earlierMark)) {}
    // The semaphore once the mutex try gave r.
    int takeSemaphore(sem_t* sem, pid_t self, int r, int* tookOverFrom);
    Shared* shared_;
    std::string earlierMark_;
};

// A mutex made as the mark's is (robust, process-shared, handed at a
// release to the one that waited longest), in a shared-memory object of its
// own name, for an exclusion that must keep its waiters' order (the firmware
// operation queue, firmware_operation.h). Opened, made when missing and
// checked as the mark is; nullptr when it cannot be opened or is not safe.
// closeHandOffMutex unmaps it (never while held).
pthread_mutex_t* openHandOffMutex(const std::string& ipc);
void closeHandOffMutex(pthread_mutex_t* mutex);

// Root makes the lock's objects (the semaphore, the mark, the queue), and
// removes or moves aside what another user left under their names, one
// process at a time: under flock on a file only root can open. The kernel
// cannot remove a name only while it still leads to the object that was
// checked, so two root processes repairing at once could each end on an
// object of its own, and both hold the lock. Objects found safe are opened
// without it. Not held (logged: which file, why, what puts it right) when
// the file cannot be used: root then still makes a missing object, but
// refuses an unsafe one as anyone else does.
class RootNameLock {
public:
    static constexpr const char* kFile = "/run/boardio-ipc.lock";
    RootNameLock();
    ~RootNameLock();
    RootNameLock(const RootNameLock&) = delete;
    RootNameLock& operator=(const RootNameLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Under a held RootNameLock, after the caller found what lies under `file`
// (an IPC object's path in /dev/shm) unsafe or unopenable: a regular file is
// removed, anything else (a folder, a link, a fifo, which only another user
// can have left there; a folder's contents cannot be removed safely) is
// moved aside to "<file>.unsafe.<random>". True when the name is free now.
bool clearUnsafeName(const std::string& file, const char* what);

// Whether a POSIX IPC object with this owner and mode may be trusted: only
// root or this process's user may own it, and only the owner may write it.
bool ipcObjectSafe(uid_t owner, mode_t mode);

}  // namespace boardio
