#include "core/cmutex.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "config/log.h"
#include "core/board_lock_holder.h"
#include "platform/host.h"
#include "platform/ipc.h"

namespace boardio {

// The threads of this process that want the board lock queue here, first
// come first served, so that only one of them at a time polls the
// semaphore and the next one is woken the moment the lock is let go
// instead of finding it free at its next try, up to a second later.
class ProcessGate {
public:
    // Holds the gate, or the lock taken past the gate.
    bool heldByThisThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto me = std::this_thread::get_id();
        return (held_ && owner_ == me) || pastHolder_ == me;
    }
    // A real-time thread that took the lock past the gate, and its release.
    void heldPast() {
        std::lock_guard<std::mutex> lock(mutex_);
        pastHolder_ = std::this_thread::get_id();
    }
    void releasedPast() {
        std::lock_guard<std::mutex> lock(mutex_);
        pastHolder_ = {};
    }
    // Takes a place in the queue (once: *ticket keeps it between tries) and
    // waits up to `wait` for its turn. true when the gate is now ours.
    bool enter(std::optional<uint64_t>* ticket, std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!*ticket) {
            *ticket = next_++;
            queue_.push_back(**ticket);
        }
        if (!changed_.wait_for(lock, wait, [&] { return !held_ && queue_.front() == **ticket; })) return false;
        queue_.pop_front();
        held_ = true;
        owner_ = std::this_thread::get_id();
        ticket->reset();
        return true;
    }
    // A waiter that gives up leaves its place to the ones behind it.
    void leave(uint64_t ticket) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (*it != ticket) continue;
            queue_.erase(it);
            break;
        }
        changed_.notify_all();
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        owner_ = {};
        changed_.notify_all();
    }

    // Around a fork: the child has only the forking thread, so nobody there
    // holds the gate or waits for it, whatever the parent's threads did.
    void lockForFork() { mutex_.lock(); }
    void unlockAfterFork() { mutex_.unlock(); }
    void resetInChild() {
        held_ = false;
        owner_ = {};
        pastHolder_ = {};
        queue_.clear();
        // Its waiters are the parent's: a fresh one, which no wake-up
        // would wait on.
        ::new (static_cast<void*>(&changed_)) std::condition_variable;
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<uint64_t> queue_;
    uint64_t next_ = 0;
    bool held_ = false;
    std::thread::id owner_;
    std::thread::id pastHolder_;
};

namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;

std::mutex& keptMutex();

// This process's id, kept where it changes (the fork handler below), not
// asked of the kernel at every lock: glibc no longer caches it.
std::atomic<pid_t> g_processId{0};

// One gate per semaphore name, for the life of the process.
struct Gates {
    std::mutex mutex;
    std::map<std::string, ProcessGate*> byName;
};
Gates& gates() {
    static auto* g = new Gates;
    return *g;
}

void beforeFork() {
    gates().mutex.lock();
    for (auto& [name, gate] : gates().byName) gate->lockForFork();
    keptMutex().lock();
}
void afterForkInParent() {
    keptMutex().unlock();
    for (auto& [name, gate] : gates().byName) gate->unlockAfterFork();
    gates().mutex.unlock();
}
void afterForkInChild() {
    g_processId.store(::getpid());
    keptMutex().unlock();
    for (auto& [name, gate] : gates().byName) gate->resetInChild();
    gates().mutex.unlock();
}

ProcessGate* gateFor(const std::string& ipc) {
    static std::once_flag forkHandlers;
    std::call_once(forkHandlers, [] {
        g_processId.store(::getpid());
        ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
    });
    std::lock_guard<std::mutex> lock(gates().mutex);
    ProcessGate*& g = gates().byName[ipc];
    if (!g) g = new ProcessGate;
    return g;
}

// Now plus ms on the clock the lock's waits use.
timespec monotonicIn(unsigned int ms) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += static_cast<time_t>(ms / 1000);
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

// Scheduled first-in first-out or round-robin (with or without the reset
// at a fork): the policies the kernel orders a mark's waiters by. Asked of
// the kernel: the C library's copy is stale in a thread or child made by a
// real-time thread that resets at a fork, and after an outside change.
bool realTimeThread() {
    const int policy = ::sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

std::chrono::nanoseconds until(const timespec& t) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(t.tv_sec - now.tv_sec) + std::chrono::nanoseconds(t.tv_nsec - now.tv_nsec);
}

// Anyone who can write the semaphore, or who owns it, can hold it forever
// and stop every board operation: only root or our own user may own it,
// and only the owner may write it.
bool safeToUse(const struct stat& st) { return ipcObjectSafe(st.st_uid, st.st_mode); }

bool safeToUse(const std::string& ipc) {
    struct stat st {};
    return platform::statSemaphore(ipc, &st) == 0 && safeToUse(st);
}

// Opening the named semaphore for every operation costs an open, a stat and
// a close, and closing the last reference unmaps it (a TLB flush on every
// CPU): far more than the operation it guards. So the process keeps one
// reference per semaphore file for its whole life, and a lock whose name
// still leads to that very file (same device and inode, still safe to use,
// still open to this user) uses the kept one. Anything else - a file
// replaced, removed or made unsafe - takes the full open as before.
struct Kept {
    dev_t dev;
    ino_t ino;
    sem_t* sem;
    std::shared_ptr<BoardLockHolder> holder;
};
std::mutex& keptMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, Kept>& kept() {
    static auto* k = new std::map<std::string, Kept>;
    return *k;
}

bool openableBy(const struct stat& st) {
    return ::geteuid() == 0 || (st.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
}

const Kept* keptSemaphore(const std::string& ipc) {
    struct stat st {};
    if (platform::statSemaphore(ipc, &st) != 0 || !safeToUse(st) || !openableBy(st)) return nullptr;
    std::lock_guard<std::mutex> lock(keptMutex());
    auto it = kept().find(ipc);
    if (it == kept().end() || it->second.dev != st.st_dev || it->second.ino != st.st_ino) return nullptr;
    return &it->second;
}

// Takes the process's reference on the semaphore the name leads to now,
// when the file stays the same around the open.
void keep(const std::string& ipc, const std::shared_ptr<BoardLockHolder>& holder) {
    struct stat before {};
    struct stat after {};
    if (platform::statSemaphore(ipc, &before) != 0) return;
    {
        std::lock_guard<std::mutex> lock(keptMutex());
        auto it = kept().find(ipc);
        if (it != kept().end() && it->second.dev == before.st_dev && it->second.ino == before.st_ino) return;
    }
    sem_t* sem = ::sem_open(ipc.c_str(), 0);
    if (sem == SEM_FAILED) return;
    if (platform::statSemaphore(ipc, &after) != 0 || before.st_dev != after.st_dev || before.st_ino != after.st_ino) {
        ::sem_close(sem);
        return;
    }
    std::lock_guard<std::mutex> lock(keptMutex());
    // A reference on a file that was replaced stays open: a lock of this
    // process may still hold it.
    kept()[ipc] = Kept{after.st_dev, after.st_ino, sem, holder};
}

// Opens the semaphore, creating it when missing. One left by another user
// could keep the board locked for good: root removes it and makes its own
// (RootNameLock); anyone else refuses it.
sem_t* openSafeSemaphore(const std::string& ipc) {
    if (::geteuid() != 0) {
        sem_t* sem = ::sem_open(ipc.c_str(), O_CREAT, 0600, 1);
        if (sem == SEM_FAILED) return nullptr;
        if (safeToUse(ipc)) return sem;
        ::sem_close(sem);
        return nullptr;
    }
    const std::string file = platform::semaphoreFile(ipc);
    std::optional<RootNameLock> names;  // to make or repair it, then look again
    for (int attempt = 0; attempt < 4; ++attempt) {
        // A safe one is used when the name still leads to it after the open.
        struct stat before {};
        struct stat after {};
        const bool found = ::lstat(file.c_str(), &before) == 0;
        const bool missing = !found && errno == ENOENT;
        if (found && S_ISREG(before.st_mode) && safeToUse(before)) {
            sem_t* sem = ::sem_open(ipc.c_str(), 0);
            if (sem != SEM_FAILED && ::lstat(file.c_str(), &after) == 0 && after.st_dev == before.st_dev &&
                after.st_ino == before.st_ino)
                return sem;
            if (sem != SEM_FAILED) ::sem_close(sem);
            continue;
        }
        if (!found && !missing) return nullptr;  // what lies there cannot be seen: nothing is removed
        if (!names) {
            names.emplace();
            continue;
        }
        if (missing) {
            sem_t* sem = ::sem_open(ipc.c_str(), O_CREAT | O_EXCL, 0600, 1);
            if (sem != SEM_FAILED) return sem;
            if (errno == EEXIST) continue;
            return nullptr;
        }
        if (!names->held() || !clearUnsafeName(file, "semaphore")) return nullptr;
    }
    return nullptr;
}

}  // namespace

std::string boardLockName() { return platform::ipcName("my_mutex"); }

CMutex::CMutex(const char* name, unsigned int tries) : retryCount_(tries), name_(name ? name : "") {
    std::string ipc = boardLockName();
    gate_ = gateFor(ipc);
    if (const Kept* k = keptSemaphore(ipc)) {
        sem_ = k->sem;
        holder_ = k->holder;
        kept_ = true;
        return;
    }
    sem_ = openSafeSemaphore(ipc);
    if (!sem_) throw std::runtime_error("Cannot create semaphore");
    try {
        holder_ = BoardLockHolder::open(ipc);
    } catch (...) {
        ::sem_close(sem_);
        sem_ = nullptr;
        throw;
    }
    keep(ipc, holder_);
}

CMutex::~CMutex() {
    if (sem_ && !kept_) ::sem_close(sem_);
}

int CMutex::lock() { return lock(retryIntervalMs_, retryCount_); }

int CMutex::lock(unsigned int intervalMs, unsigned int tries) {
    // A thread that holds the gate or the lock past it already (a locked
    // operation inside another) polls the semaphore it holds itself, and
    // gives up as before.
    const bool nested = gate_->heldByThisThread();
    // A real-time thread (boardctld's clear) that finds the gate busy waits
    // on the mark itself: the kernel hands the mark at a release to its
    // highest-priority waiter, so it is next also when a thread of its own
    // process lets go. Behind the gate it waited for that thread's hold,
    // then for another process's waiter the release went to.
    bool gated = !nested;
    // A cancelled thread leaves only between tries (below), never in the
    // middle of a wait or a step of the lock's protocol.
    struct CancelState {
        int caller = PTHREAD_CANCEL_ENABLE;
        CancelState() { ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &caller); }
        ~CancelState() { ::pthread_setcancelstate(caller, nullptr); }
        void point() const {
            ::pthread_setcancelstate(caller, nullptr);
            ::pthread_testcancel();
            ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        }
    } cancel;
    std::optional<uint64_t> ticket;
    // Every way out leaves the queue, and a way out without the lock (a
    // cancelled thread included: glibc unwinds it through destructors)
    // lets the gate and the semaphore go, so the process's other threads
    // are never left waiting for a thread that is gone.
    struct Leave {
        CMutex* self;
        std::optional<uint64_t>* ticket;
        bool enteredGate = false;  // by this call
        bool tookLock = false;     // by this call
        bool done = false;         // returns with the lock
        ~Leave() {
            if (*ticket) self->gate_->leave(**ticket);
            if (done) return;
            if (tookLock) {
                self->holding_ = false;
                self->holder_->give(self->sem_);
            }
            if (enteredGate) {
                self->inGate_ = false;
                self->gate_->release();
            }
        }
    } leave{this, &ticket};
    unsigned int count = 0;
    int result = -1;
    std::optional<timespec> oneWaitEnd;  // set at the first wait, for all the tries
    while (count < tries) {
        ++count;
        cancel.point();
        Log_Debug(TAG, "%s : Try to wait for mutex", name_.c_str());
        if (gated && !inGate_) {
            const bool entered = gate_->enter(&ticket, std::chrono::milliseconds(0));
            if (!entered && realTimeThread()) {
                gate_->leave(*ticket);
                ticket.reset();
                gated = false;
            } else if (!entered && !gate_->enter(&ticket, std::chrono::milliseconds(intervalMs))) {
                // Another thread of this process held it for the whole try.
                Log_Debug(TAG, "%s : Continue to wait mutex for %d times ", name_.c_str(), static_cast<int>(count + 1));
                continue;
            }
            if (gated) inGate_ = leave.enteredGate = true;
        }
        int deadHolder = 0;
        const pid_t self = g_processId.load(std::memory_order_relaxed);
        int err = holder_->tryTake(sem_, self, &deadHolder);
        if (err == EAGAIN) {
            Log_Debug(TAG, "%s : Continue to wait mutex for %d times ", name_.c_str(), static_cast<int>(count + 1));
            if (nested || intervalMs == 0) {
                // It holds the lock itself: nothing would wake it.
                platform::host().sleepFor(std::chrono::milliseconds(intervalMs));
                continue;
            }
            // Woken the moment its holder lets it go (or ends), not at the
            // next try: a process that keeps the lock busy cannot make
            // another wait whole seconds. A thread that cannot be cancelled
            // (boardctld's clear) waits once for the time of all the tries
            // left: a waiter between two timed waits is no waiter, and a
            // holder that takes the lock back at once (the next tool call)
            // kept it past a release that fell there. Others wait a try at
            // a time, to leave at a cancel between two.
            const bool oneWait = cancel.caller == PTHREAD_CANCEL_DISABLE;
            if (oneWait && !oneWaitEnd) {
                const uint64_t left = uint64_t{intervalMs} * (tries - count + 1);
                oneWaitEnd = monotonicIn(static_cast<unsigned int>(std::min<uint64_t>(left, UINT32_MAX)));
            }
            const timespec end = oneWait ? *oneWaitEnd : monotonicIn(intervalMs);
            err = holder_->waitTake(sem_, self, end, &deadHolder);
            if (err == EAGAIN) {
                const auto rest = until(end);
                if (rest.count() <= 0) {
                    if (oneWait) break;  // every try's time waited
                    continue;
                }
                // Held outside the protocol, which wakes nobody: one
                // interval is slept as before.
                platform::host().sleepFor(
                    std::min<std::chrono::nanoseconds>(rest, std::chrono::milliseconds(intervalMs)));
                continue;
            }
        }
        if (err == 0) {
            holding_ = leave.tookLock = true;
            lockedBy_ = self;
            if (!nested && !gated) {
                gate_->heldPast();
                pastGate_ = true;
            }
            if (deadHolder != 0)
                Log_Error(TAG, "%s : Took the mutex over from process %d, which ended while holding it", name_.c_str(),
                          deadHolder);
            Log_Debug(TAG, "%s : Occupied mutex successully", name_.c_str());
            leave.done = true;
            return 0;
        }
        result = err;
        break;
    }
    return result;
}

void CMutex::unlock() {
    if (holding_ && lockedBy_ != g_processId.load(std::memory_order_relaxed)) {
        // A child forked inside a locked operation: its parent still holds
        // the lock, and a give here would free it under the parent (and
        // count the semaphore up for good at the parent's own give).
        holding_ = inGate_ = pastGate_ = false;
        return;
    }
    if (pastGate_) {
        // Before the give: the next holder past the gate is recorded after it.
        pastGate_ = false;
        gate_->releasedPast();
    }
    if (holding_)
        holder_->give(sem_);
    else
        ::sem_post(sem_);
    holding_ = false;
    if (inGate_) {
        inGate_ = false;
        gate_->release();
    }
    Log_Debug(TAG, "%s : Mutex released", name_.c_str());
}

bool boardLockHeldByThisThread() { return gateFor(boardLockName())->heldByThisThread(); }

}  // namespace boardio
