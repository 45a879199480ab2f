// The state of one process as the kernel shows it (the one-letter state
// column of ps and /proc/<pid>/stat).
#pragma once

#include <optional>

namespace appMonitor {

enum PROCESS_STAT {
    PS_UNINTERRUPTIBLE = 0,  // D
    PS_RUNNING = 1,          // R
    PS_SLEEPING = 2,         // S
    PS_STOPPED = 3,          // T
    PS_TRACED = 4,           // t
    PS_PAGING = 5,           // W
    PS_DEAD = 6,             // X
    PS_ZOMBIE = 7,           // Z
};

// nullopt for any other letter (I, P, K ...).
std::optional<PROCESS_STAT> processStatFromLetter(char letter);

}  // namespace appMonitor
