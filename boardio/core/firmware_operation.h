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
// It is a queue: a robust, process-shared, priority-inheriting mutex
// ("boardio-fwsetup.queue", board_lock_holder.h), handed at a release to the
// operation that waited longest. The kernel hands it on when its holder
// thread ends, and only that thread holds it: a child (the tool, or what
// the tool leaves running) holds nothing. An operation inside another in
// the same thread runs under the outer one.
#pragma once

#include <pthread.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace boardio {

class FirmwareOperation {
public:
    static constexpr const char* kQueueName = "boardio-fwsetup.queue";  // before platform::ipcName

    // Waits until the operations queued before it have ended. Not held when
    // the queue cannot be used or the thread's latest start passed (logged):
    // the operation must not run.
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
    bool held_ = false;
    pthread_mutex_t* queue_ = nullptr;  // held by the outer operation of the thread
};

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
