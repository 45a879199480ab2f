// A firmware operation's exclusion: every operation that reads or writes
// the firmware's setup options as a set (a fan mode, a curve, the power-on
// wake, the reads that must see one of them whole) and the answers a
// process keeps from them holds it for the whole operation, taken before
// and outside the board lock; inside, each tool call and device step takes
// the board lock for itself (docs/board-lock.md).
//
//   FirmwareOperation op("SetFanControlManualByFanStep");
//   return op.Execute(&FanCtrl::FanControlSetManualByFanStep, ...);
//
// It is a queue, then flock(LOCK_EX) on "/run/boardio-fwsetup.lock", an open
// file of its own per operation, so threads exclude each other as processes
// do, and the kernel drops it when its holder ends. The firmware-setup tool
// keeps the file open while it runs (fwsetup/wmi_cmd.cpp), so a tool left by
// a killed caller holds every other firmware operation off until it has
// ended. The file keeps no order among its waiters (the releaser asking
// again mostly takes it back), so the operations first queue at a mutex
// that is handed at a release to the one that waited longest
// ("boardio-fwsetup.queue", board_lock_holder.h).
// An operation inside another in the same thread runs under the outer one.
#pragma once

#include <pthread.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace boardio {

class FirmwareOperation {
public:
    static constexpr const char* kLockFile = "/run/boardio-fwsetup.lock";
    static constexpr const char* kQueueName = "boardio-fwsetup.queue";  // before platform::ipcName

    // Waits until no other operation runs. Not held when the file cannot be
    // opened or is not safe to use (logged): the operation must not run.
    explicit FirmwareOperation(const char* name);
    ~FirmwareOperation();
    FirmwareOperation(const FirmwareOperation&) = delete;
    FirmwareOperation& operator=(const FirmwareOperation&) = delete;

    bool held() const { return held_; }

    // fn(args...) while held; 0 when not held.
    template <class Fn, class... Args>
    int Execute(Fn&& fn, Args&&... args) {
        if (!held_) return 0;
        return static_cast<int>(std::invoke(std::forward<Fn>(fn), std::forward<Args>(args)...));
    }

private:
    void leaveQueue();
    bool held_ = false;
    bool outer_ = false;  // took the file (not inside another operation of this thread)
    pthread_mutex_t* queue_ = nullptr;  // held while the outer operation runs; nullptr: waited at the file alone
};

// The open file of the firmware operation the calling thread holds; -1 when
// it holds none.
int firmwareOperationFileOfThisThread();

// The latest time the calling thread's work may begin its firmware
// operations, for a caller whose asker stops waiting for an answer
// (boardlinkd's client, Tesk_FirmwareStartWithin): an operation not let in
// by then is not run (not held, logged), so nothing is written after the
// asker was told it failed. The first operation let in ends the bound: the
// work then runs whole. nullopt: none (waits for every operation queued
// before it).
void setFirmwareOperationLatestStart(std::optional<std::chrono::steady_clock::time_point> latest);

// Called on the calling thread with 1 when its operation begins to wait
// for those queued before it, 0 when it is let in or gives up
// (Tesk_FirmwareWaitReport); nullptr: none.
void setFirmwareOperationWaitHook(void (*hook)(int waiting));

}  // namespace boardio
