// Posting one command word on boardctld's queue.
#pragma once

#include <string>

namespace ctrlqueue {

// boardctld's command queue, before platform::ipcName.
inline constexpr const char* kQueueName = "/boardctld";
// The largest message boardctld reads.
inline constexpr long kMaxMessage = 8192;

// Posts `word`, with its terminating zero, as one message on the queue named
// `ipcName` (already passed through platform::ipcName). boardctld creates
// the queue; a queue that does not exist yet is waited for for about ten
// seconds (a daemon that was just started is still setting up the board),
// a full one for about two. 0 when the message was posted, else an errno
// value (ENOENT: no boardctld has opened its queue).
int postCommand(const std::string& ipcName, const std::string& word);

}  // namespace ctrlqueue
