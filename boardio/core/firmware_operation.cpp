#include "core/firmware_operation.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "config/log.h"
#include "core/board_lock_holder.h"
#include "platform/host.h"
#include "platform/ipc.h"
#include "platform/lock_wait.h"

namespace boardio {
namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;

// The one operation of this process that runs (the file lock admits one).
struct Running {
    std::mutex mutex;
    std::thread::id owner;
    int fd = -1;
    unsigned depth = 0;
};
Running& running() {
    static auto* r = new Running;
    return *r;
}

using Clock = std::chrono::steady_clock;

// The calling thread's latest start (setFirmwareOperationLatestStart); none:
// an operation waits for every one queued before it.
thread_local std::optional<Clock::time_point> t_latestStart;

bool pastLatestStart() { return t_latestStart && Clock::now() >= *t_latestStart; }

// Told while the calling thread's operation waits for those before it
// (setFirmwareOperationWaitHook).
thread_local void (*t_waitHook)(int) = nullptr;
struct WaitTold {
    void (*hook)(int) = t_waitHook;
    WaitTold() {
        if (hook) hook(1);
    }
    ~WaitTold() {
        if (hook) hook(0);
    }
};

// The queue's mutex, waited for until the thread's latest start at most
// (ETIMEDOUT then). steady_clock is the monotonic clock.
int lockQueue(pthread_mutex_t* queue) {
    if (!t_latestStart) return ::pthread_mutex_lock(queue);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t_latestStart->time_since_epoch()).count();
    const timespec until{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    return platform::lockUntil(queue, until);
}

void logNotRun(const char* name, Clock::time_point since) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
    Log_Error(TAG, "%s : Not run: other firmware operations ran for %lld ms, past the time its caller may wait",
              name, static_cast<long long>(waited.count()));
}

// A file another user owns or may write could be held by them for good.
int openSafe(const char* name) {
    const int fd = platform::open(FirmwareOperation::kLockFile, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log_Error(TAG, "%s : Cannot open the firmware operation lock %s: %s", name, FirmwareOperation::kLockFile,
                  std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (platform::host().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ipcObjectSafe(st.st_uid, st.st_mode)) {
        Log_Error(TAG, "%s : Cannot open the firmware operation lock %s: not a file of root's that only root writes",
                  name, FirmwareOperation::kLockFile);
        platform::close(fd);
        return -1;
    }
    return fd;
}

// A place in the operations' queue: the queue's mutex held, or nullptr when
// the queue cannot be used (the operation then waits at the file alone) or
// the thread's latest start passed in it (*tooLate).
pthread_mutex_t* queueUp(const char* name, bool* tooLate) {
    const std::string ipc = platform::ipcName(FirmwareOperation::kQueueName);
    pthread_mutex_t* queue = openHandOffMutex(ipc);
    int r = queue ? lockQueue(queue) : ENOENT;
    // Its holder ended inside an operation; the file, which its tool may
    // still hold, is waited for next.
    if (r == EOWNERDEAD) r = ::pthread_mutex_consistent(queue);
    if (r == 0) return queue;
    if (r == ETIMEDOUT) {
        *tooLate = true;
        closeHandOffMutex(queue);
        return nullptr;
    }
    // What is under the name stays until someone removes it: a restart
    // empties /dev/shm.
    Log_Error(TAG,
              "%s : The firmware operation queue %s cannot be used (%s): waiting for the lock file in no order; "
              "removing %s, or a restart, puts the order back",
              name, ipc.c_str(), queue ? std::strerror(r) : "not opened, or not root's or this user's alone",
              platform::sharedMemoryFile(ipc).c_str());
    closeHandOffMutex(queue);
    return nullptr;
}

}  // namespace

namespace {
// The open, the wait and the close run whole: a cancel acts in the
// operation's own steps, never with the file half taken or half given.
struct NoCancel {
    int caller = PTHREAD_CANCEL_ENABLE;
    NoCancel() { ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &caller); }
    ~NoCancel() { ::pthread_setcancelstate(caller, nullptr); }
};
}  // namespace

FirmwareOperation::FirmwareOperation(const char* name) {
    NoCancel noCancel;
    Running& r = running();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.depth > 0 && r.owner == std::this_thread::get_id()) {
            ++r.depth;
            held_ = true;
            return;
        }
    }
    if (!name) name = "";
    const auto since = Clock::now();
    const int fd = openSafe(name);
    if (fd < 0) return;
    // Sleeps in the kernel until the operations queued before it have
    // ended, or their holders have.
    WaitTold told;
    bool tooLate = false;
    queue_ = queueUp(name, &tooLate);
    if (tooLate) {
        logNotRun(name, since);
        platform::close(fd);
        return;
    }
    int rc;
    while ((rc = platform::host().flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        Log_Error(TAG, "%s : Cannot take the firmware operation lock: %s", name, std::strerror(errno));
        platform::close(fd);
        leaveQueue();
        return;
    }
    // The file waits for a tool left by a killed caller (its own limit).
    if (pastLatestStart()) {
        logNotRun(name, since);
        platform::close(fd);
        leaveQueue();
        return;
    }
    t_latestStart.reset();  // let in: the rest of the thread's work runs whole
    std::lock_guard<std::mutex> lock(r.mutex);
    r.owner = std::this_thread::get_id();
    r.fd = fd;
    r.depth = 1;
    held_ = outer_ = true;
}

FirmwareOperation::~FirmwareOperation() {
    if (!held_) return;
    NoCancel noCancel;
    Running& r = running();
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (--r.depth > 0 || !outer_) return;
        fd = r.fd;
        r.fd = -1;
        r.owner = {};
    }
    // Closing the last reference lets the next operation in (a tool still
    // running with it open keeps it until it ends).
    platform::close(fd);
    leaveQueue();
}

void FirmwareOperation::leaveQueue() {
    if (!queue_) return;
    ::pthread_mutex_unlock(queue_);
    closeHandOffMutex(queue_);
    queue_ = nullptr;
}

void setFirmwareOperationLatestStart(std::optional<std::chrono::steady_clock::time_point> latest) {
    t_latestStart = latest;
}

void setFirmwareOperationWaitHook(void (*hook)(int waiting)) { t_waitHook = hook; }

int firmwareOperationFileOfThisThread() {
    Running& r = running();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.depth > 0 && r.owner == std::this_thread::get_id() ? r.fd : -1;
}

}  // namespace boardio
