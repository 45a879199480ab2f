#include "core/cmutex.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "config/log.h"
#include "core/board_lock_holder.h"
#include "platform/host.h"
#include "platform/ipc.h"

namespace boardio {

namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;

std::mutex& keptMutex();

// This process's id, kept where it changes (the fork handler below), not
// asked of the kernel at every lock: glibc no longer caches it.
std::atomic<pid_t> g_processId{0};

// Whether the calling thread holds the board lock: the process it took it
// in (a forked child's copy names its parent), 0 when it holds none.
thread_local pid_t t_heldIn = 0;

void beforeFork() { keptMutex().lock(); }
void afterForkInParent() { keptMutex().unlock(); }
void afterForkInChild() {
    g_processId.store(::getpid());
    keptMutex().unlock();
}

void registerForkHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_processId.store(::getpid());
        ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
    });
}

bool heldByThisThread() { return t_heldIn != 0 && t_heldIn == g_processId.load(std::memory_order_relaxed); }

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
// still leads to that very file (same device and inode) uses the kept one;
// a file replaced or removed takes the full open as before. Whether the file
// is safe is looked at once, when it is kept: only its owner (root or this
// user) or root can change its owner or mode, and anything another user
// puts under the name is another file.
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

const Kept* keptSemaphore(const std::string& ipc) {
    struct stat st {};
    if (platform::statSemaphore(ipc, &st) != 0) return nullptr;
    std::lock_guard<std::mutex> lock(keptMutex());
    auto it = kept().find(ipc);
    if (it == kept().end() || it->second.dev != st.st_dev || it->second.ino != st.st_ino) return nullptr;
    return &it->second;
}

// Takes the process's reference on the semaphore the name leads to now,
// when the file stays the same around the open and is safe to use.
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
    if (platform::statSemaphore(ipc, &after) != 0 || before.st_dev != after.st_dev || before.st_ino != after.st_ino ||
        !safeToUse(after)) {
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
    registerForkHandlers();
    std::string ipc = boardLockName();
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
    // A thread that holds the lock already (a locked operation inside
    // another) polls the semaphore it holds itself, and gives up as before.
    const bool nested = heldByThisThread();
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
    unsigned int count = 0;
    int result = -1;
    std::optional<timespec> oneWaitEnd;  // set at the first wait, for all the tries
    while (count < tries) {
        ++count;
        cancel.point();
        Log_Debug(TAG, "%s : Try to wait for mutex", name_.c_str());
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
            // Every waiter, of any process or thread, waits on the mark and
            // is woken the moment its holder lets it go (or ends), not at
            // the next try: the kernel hands the mark at a release to its
            // longest waiter of the highest priority (boardctld's clear
            // first). A thread that cannot be cancelled (boardctld's clear,
            // a tool call) waits once for the time of all the tries left: a
            // waiter between two timed waits is no waiter, and a holder that
            // takes the lock back at once (the next tool call) kept it past
            // a release that fell there. Others wait a try at a time, to
            // leave at a cancel between two.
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
            holding_ = true;
            lockedBy_ = self;
            t_heldIn = self;
            // A log line that throws gives the lock back.
            struct GiveBack {
                CMutex* self;
                bool armed = true;
                ~GiveBack() {
                    if (armed) self->unlock();
                }
            } giveBack{this};
            if (deadHolder != 0)
                Log_Error(TAG, "%s : Took the mutex over from process %d, which ended while holding it", name_.c_str(),
                          deadHolder);
            Log_Debug(TAG, "%s : Occupied mutex successully", name_.c_str());
            giveBack.armed = false;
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
        holding_ = false;
        return;
    }
    if (holding_) {
        t_heldIn = 0;
        holder_->give(sem_);
    } else {
        ::sem_post(sem_);
    }
    holding_ = false;
    Log_Debug(TAG, "%s : Mutex released", name_.c_str());
}

bool boardLockHeldByThisThread() { return heldByThisThread(); }

}  // namespace boardio
