#include "core/firmware_operation.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "config/log.h"
#include "core/board_lock_holder.h"
#include "platform/host.h"
#include "platform/ipc.h"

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
// the queue cannot be used (the operation then waits at the file alone).
pthread_mutex_t* queueUp(const char* name) {
    const std::string ipc = platform::ipcName(FirmwareOperation::kQueueName);
    pthread_mutex_t* queue = openHandOffMutex(ipc);
    int r = queue ? ::pthread_mutex_lock(queue) : ENOENT;
    // Its holder ended inside an operation; the file, which its tool may
    // still hold, is waited for next.
    if (r == EOWNERDEAD) r = ::pthread_mutex_consistent(queue);
    if (r == 0) return queue;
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
    const int fd = openSafe(name ? name : "");
    if (fd < 0) return;
    // Sleeps in the kernel until the operations queued before it have
    // ended, or their holders have.
    queue_ = queueUp(name ? name : "");
    int rc;
    while ((rc = platform::host().flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        Log_Error(TAG, "%s : Cannot take the firmware operation lock: %s", name ? name : "", std::strerror(errno));
        platform::close(fd);
        leaveQueue();
        return;
    }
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

int firmwareOperationFileOfThisThread() {
    Running& r = running();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.depth > 0 && r.owner == std::this_thread::get_id() ? r.fd : -1;
}

}  // namespace boardio
