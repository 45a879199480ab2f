// Posting one command word on boardctld's queue.
#pragma once

#include <string>
#include <string_view>

namespace ctrlqueue {

// The words boardctld acts on, with what each makes it do (sender's usage).
struct CommandWord {
    std::string_view word;
    std::string_view meaning;
};
inline constexpr CommandWord kCommandWords[] = {
    {"WDT_START", "start clearing the watchdog with the stored times (if its switch is on)"},
    {"WDT_STOP", "stop clearing the watchdog"},
    {"FANSETTING_UPDATE", "read the fan settings again for the next restore"},
    {"GPIO_RESTORE_SETTINGS", "put the stored GPIO directions and levels back"},
    {"SUSPEND", "save the GPIO state before the system sleeps"},
    {"RESUME", "restore the stored settings after the system wakes"},
    {"BOOTUP_UPDATE", "move the full-week power-on wake to its next day"},
};
bool isCommandWord(std::string_view word);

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
