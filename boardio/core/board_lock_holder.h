// The holder mark of the board lock: a small shared-memory object beside the
// semaphore ("my_mutex.holder"). The process that holds the board lock keeps
// a file lock on it for as long as it holds the semaphore, and its first word
// names that process from just before it takes the semaphore until just after
// it gives it back. The kernel drops the file lock of a process that ends, so
// a waiter that gets the file lock while the word is set and the semaphore is
// taken knows that its holder died inside a locked operation, and takes the
// lock over instead of waiting for ever. A semaphore taken while the word is
// clear is held by someone outside this protocol and is waited for as before.
#pragma once

#include <semaphore.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace boardio {

class BoardLockHolder {
public:
    // Opens (creating it when missing) the mark for the semaphore named ipc.
    // Throws std::runtime_error("Cannot create semaphore") when the object
    // cannot be opened or is not safe to use; root replaces an unsafe one.
    static std::shared_ptr<BoardLockHolder> open(const std::string& semaphoreIpc);
    ~BoardLockHolder();
    BoardLockHolder(const BoardLockHolder&) = delete;
    BoardLockHolder& operator=(const BoardLockHolder&) = delete;

    // One try at the semaphore: 0 taken, EAGAIN held by a live holder (or
    // outside the protocol), another errno value on failure. *tookOverFrom
    // is the process id of a dead holder whose lock was taken over, else 0.
    int tryTake(sem_t* sem, int* tookOverFrom);
    // Gives the semaphore back and drops the mark.
    void give(sem_t* sem);

private:
    BoardLockHolder(int fd, std::atomic<int32_t>* mark) : fd_(fd), mark_(mark) {}
    bool fileLock(bool take);

    int fd_;
    std::atomic<int32_t>* mark_;
    // The descriptor is shared by the threads of this process, and a file
    // lock does not keep them apart: only one of them tries at a time.
    std::atomic<bool> busy_{false};
};

// Whether a POSIX IPC object with this owner and mode may be trusted: only
// root or this process's user may own it, and only the owner may write it.
bool ipcObjectSafe(uid_t owner, mode_t mode);

}  // namespace boardio
