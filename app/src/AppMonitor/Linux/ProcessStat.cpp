/*
 * Maps a state letter to its enum value; case matters, as 'T' and 't' differ, and judgeHung takes
 * an empty result as not hung.
 */
#include "ProcessStat.h"

namespace appMonitor {

std::optional<PROCESS_STAT> processStatFromLetter(char letter) {
    switch (letter) {
        case 'D': return PS_UNINTERRUPTIBLE;
        case 'R': return PS_RUNNING;
        case 'S': return PS_SLEEPING;
        case 'T': return PS_STOPPED;
        case 't': return PS_TRACED;
        case 'W': return PS_PAGING;
        case 'X': return PS_DEAD;
        case 'Z': return PS_ZOMBIE;
        default: return std::nullopt;
    }
}

}  // namespace appMonitor
