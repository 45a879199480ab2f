// Root's room for POSIX message queues, shared out machine-wide.
//
// The kernel counts queue memory per user across every namespace (about
// eight default-size queues for root here, and root may not raise it), so
// two test runs, or a test run beside the demo, would take each other's
// room and fail to make their queues. Whoever makes queues takes slots
// first: each slot is a lock file in one machine-wide folder, held
// (flock) until the taker lets it go or ends; a taker waits for free
// slots instead of failing. ctest shares the same slots out within one run
// (cmake/ctest-resources.json, resource "mqueue"), so a test asks for what
// ctest gave it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace emu {

inline constexpr const char* kQueueRoomFolder = "/tmp/board-queue-room";
// As many slots as cmake/ctest-resources.json gives one run.
inline constexpr int kQueueRoomSlots = 8;
// Set in the environment of a process that holds room: its children (a
// script the test runs, boardemu-nsrun under it) use that room and take
// none of their own, so one process tree never asks twice.
inline constexpr const char* kQueueRoomHeldEnv = "BOARDEMU_QUEUE_ROOM_HELD";

// Slots taken; given back when destroyed (or when the process ends).
class QueueRoom {
public:
    QueueRoom() = default;
    QueueRoom(QueueRoom&& other) noexcept;
    QueueRoom& operator=(QueueRoom&& other) noexcept;
    QueueRoom(const QueueRoom&) = delete;
    QueueRoom& operator=(const QueueRoom&) = delete;
    ~QueueRoom();

    int slots() const { return static_cast<int>(held_.size()); }

private:
    friend struct QueueRoomTaker;
    std::vector<int> held_;
};

struct QueueRoomRequest {
    int slots = 0;  // more than `capacity` takes them all
    // The test command adds it to a test's bound (cmake/BoardGtestSuitesList.cmake).
    std::chrono::milliseconds deadline{std::chrono::minutes(20)};
    std::string folder = kQueueRoomFolder;
    int capacity = kQueueRoomSlots;
    // Called once when the room is not free at the first look.
    std::function<void()> onWait;
};

// Takes the slots, waiting for them until the deadline. Takers queue up:
// the first in line holds the turn until it has all its slots, so a large
// request is not starved by small ones. std::nullopt, with the reason in
// *error, when the folder is not a private one of this user (made 0755 if
// missing, never followed through a link) or the deadline passed.
std::optional<QueueRoom> takeQueueRoom(const QueueRoomRequest& request, std::string* error);

// What a program does before it makes queues: unless a caller holds room
// already (kQueueRoomHeldEnv), takes `slots` into *room, saying on standard
// error when it has to wait, and marks the environment as holding room.
// false, with the reason on standard error after "`program`: ", when the
// room could not be had.
bool holdQueueRoom(int slots, const char* program, QueueRoom* room);

// The slots of the "mqueue" resource ctest gave the running test (from
// CTEST_RESOURCE_GROUP_*); 0 outside ctest or for a test without it.
int queueRoomGivenByCtest();

}  // namespace emu
