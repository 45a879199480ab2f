#include "core/cmutex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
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
    bool heldByThisThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_ && owner_ == std::this_thread::get_id();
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

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<uint64_t> queue_;
    uint64_t next_ = 0;
    bool held_ = false;
    std::thread::id owner_;
};

namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;

// One gate per semaphore name, for the life of the process.
ProcessGate* gateFor(const std::string& ipc) {
    static std::mutex m;
    static auto* gates = new std::map<std::string, ProcessGate*>;
    std::lock_guard<std::mutex> lock(m);
    ProcessGate*& g = (*gates)[ipc];
    if (!g) g = new ProcessGate;
    return g;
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
// (exclusively, so nobody slips another in between); anyone else refuses it.
sem_t* openSafeSemaphore(const std::string& ipc) {
    sem_t* sem = ::sem_open(ipc.c_str(), O_CREAT, 0600, 1);
    if (sem == SEM_FAILED) return nullptr;
    if (safeToUse(ipc)) return sem;
    ::sem_close(sem);
    if (::geteuid() != 0) return nullptr;
    struct stat st {};
    platform::statSemaphore(ipc, &st);
    Log_Error(TAG, "Removing the unsafe semaphore owned by uid %d with mode %o", static_cast<int>(st.st_uid),
              static_cast<unsigned>(st.st_mode & 07777));
    if (::sem_unlink(ipc.c_str()) != 0 && errno != ENOENT) return nullptr;
    sem = ::sem_open(ipc.c_str(), O_CREAT | O_EXCL, 0600, 1);
    if (sem == SEM_FAILED) return nullptr;
    if (safeToUse(ipc)) return sem;
    ::sem_close(sem);
    return nullptr;
}

}  // namespace

std::string boardLockName() { return platform::ipcName("my_mutex"); }

CMutex::CMutex(const char* name) : name_(name ? name : "") {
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
    // A thread that holds the gate already (a locked operation inside
    // another) polls the semaphore it holds itself, and gives up as before.
    const bool nested = gate_->heldByThisThread();
    std::optional<uint64_t> ticket;
    unsigned int count = 0;
    int result = -1;
    while (count < tries) {
        ++count;
        Log_Debug(TAG, "%s : Try to wait for mutex", name_.c_str());
        if (!nested && !inGate_ && !gate_->enter(&ticket, std::chrono::milliseconds(intervalMs))) {
            // Another thread of this process held it for the whole try.
            Log_Debug(TAG, "%s : Continue to wait mutex for %d times ", name_.c_str(), static_cast<int>(count + 1));
            continue;
        }
        if (!nested) inGate_ = true;
        int deadHolder = 0;
        int err = holder_->tryTake(sem_, &deadHolder);
        if (err == 0) {
            if (deadHolder != 0)
                Log_Error(TAG, "%s : Took the mutex over from process %d, which ended while holding it", name_.c_str(),
                          deadHolder);
            Log_Debug(TAG, "%s : Occupied mutex successully", name_.c_str());
            holding_ = true;
            return 0;
        }
        if (err != EAGAIN) {
            result = err;
            break;
        }
        Log_Debug(TAG, "%s : Continue to wait mutex for %d times ", name_.c_str(), static_cast<int>(count + 1));
        platform::host().sleepFor(std::chrono::milliseconds(intervalMs));
    }
    if (ticket) gate_->leave(*ticket);
    if (inGate_) {
        inGate_ = false;
        gate_->release();
    }
    return result;
}

void CMutex::unlock() {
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

}  // namespace boardio
