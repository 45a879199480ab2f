#include "core/firmware_operation.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "config/log.h"
#include "core/board_lock_holder.h"
#include "platform/host.h"
#include "platform/ipc.h"
#include "platform/lock_wait.h"

namespace boardio {
namespace {

constexpr const char* TAG = CMUTEXT_LOG_TAG;
using Clock = std::chrono::steady_clock;

// Operations of this thread inside its outer one.
thread_local unsigned t_depth = 0;

// The calling thread's latest start (setFirmwareOperationLatestStart); none:
// an operation waits for every one queued before it.
thread_local std::optional<Clock::time_point> t_latestStart;

// Told while the calling thread's operation waits for those before it
// (setFirmwareOperationWaitHook).
thread_local void (*t_waitHook)(int) = nullptr;

// The queue's mutex, waited for until the thread's latest start at most
// (ETIMEDOUT then). steady_clock is the monotonic clock.
int lockQueue(pthread_mutex_t* queue) {
    if (!t_latestStart) return ::pthread_mutex_lock(queue);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t_latestStart->time_since_epoch()).count();
    const timespec until{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    return platform::lockUntil(queue, until);
}

// The wait and the release run whole: a cancel acts in the operation's own
// steps, never with the queue half taken or half given.
struct NoCancel {
    int caller = PTHREAD_CANCEL_ENABLE;
    NoCancel() { ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &caller); }
    ~NoCancel() { ::pthread_setcancelstate(caller, nullptr); }
};

}  // namespace

FirmwareOperation::FirmwareOperation(const char* name) {
    NoCancel noCancel;
    if (t_depth > 0) {
        ++t_depth;
        held_ = true;
        return;
    }
    if (!name) name = "";
    const auto since = Clock::now();
    const std::string ipc = platform::ipcName(kQueueName);
    pthread_mutex_t* queue = openHandOffMutex(ipc);
    int r = ENOENT;
    if (queue) {
        if (t_waitHook) t_waitHook(1);
        r = lockQueue(queue);
        if (t_waitHook) t_waitHook(0);
        // Its holder ended inside an operation: each call it made is
        // whole, and the next operation goes on.
        if (r == EOWNERDEAD) r = ::pthread_mutex_consistent(queue);
    }
    if (r == ETIMEDOUT) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
        Log_Error(TAG, "%s : Not run: other firmware operations ran for %lld ms, past the time its caller may wait",
                  name, static_cast<long long>(waited.count()));
    } else if (r != 0) {
        // What is under the name stays until someone removes it: root
        // replaces another user's object, a restart empties /dev/shm.
        Log_Error(TAG,
                  "%s : Not run: the firmware operation queue %s cannot be used (%s); removing %s, or a restart, "
                  "puts it right",
                  name, ipc.c_str(), queue ? std::strerror(r) : "not opened, or not root's or this user's alone",
                  platform::sharedMemoryFile(ipc).c_str());
    }
    if (r != 0) {
        closeHandOffMutex(queue);
        return;
    }
    t_latestStart.reset();  // let in: the rest of the thread's work runs whole
    queue_ = queue;
    t_depth = 1;
    held_ = true;
}

FirmwareOperation::~FirmwareOperation() {
    if (!held_) return;
    NoCancel noCancel;
    --t_depth;
    if (!queue_) return;
    ::pthread_mutex_unlock(queue_);
    closeHandOffMutex(queue_);
}

void setFirmwareOperationLatestStart(std::optional<std::chrono::steady_clock::time_point> latest) {
    t_latestStart = latest;
}

void setFirmwareOperationWaitHook(void (*hook)(int waiting)) { t_waitHook = hook; }

}  // namespace boardio
