// Posting one command word on boardctld's queue.
#pragma once

#include <string>

namespace ctrlqueue {

// boardctld's command queue, before platform::ipcName.
inline constexpr const char* kQueueName = "/boardctld";
// The largest message boardctld reads.
inline constexpr long kMaxMessage = 8192;

// sender's exit codes: posted, not posted, wrong use, and no boardctld has
// opened its queue yet.
inline constexpr int kSenderPosted = 0;
inline constexpr int kSenderFailed = 1;
inline constexpr int kSenderUsage = 2;
inline constexpr int kSenderNoQueue = 3;

// The word that follows a start of boardctld's unit: the daemon may still
// be setting up the board before its queue exists, so it is waited for.
// Any other word to a daemon that never opened its queue fails at once.
bool waitsForQueue(const std::string& word);

// Posts `word`, with its terminating zero, as one message on the queue named
// `ipcName` (already passed through platform::ipcName). boardctld creates
// the queue; with `waitForQueue` a queue that does not exist yet is waited
// for for about ten seconds. A full queue is waited on for about two. 0 when
// the message was posted, else an errno value (ENOENT: no boardctld has
// opened its queue).
int postCommand(const std::string& ipcName, const std::string& word, bool waitForQueue);

}  // namespace ctrlqueue
