// Posting one command word on boardctld's queue.
#pragma once

#include <string>

namespace ctrlqueue {

// boardctld's command queue, before platform::ipcName.
inline constexpr const char* kQueueName = "/boardctld";
// The largest message boardctld reads.
inline constexpr long kMaxMessage = 8192;

// Posts `word`, with its terminating zero, as one message on the queue named
// `ipcName` (already passed through platform::ipcName). A queue boardctld has
// not opened yet is created as boardctld creates it (mode 0600, default
// attributes), so a word sent right after the unit was started waits for the
// daemon. A full queue is retried for about two seconds. 0 when the message
// was posted, else an errno value.
int postCommand(const std::string& ipcName, const std::string& word);

}  // namespace ctrlqueue
