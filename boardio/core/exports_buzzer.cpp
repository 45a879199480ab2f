// The buzzer. No controller needed. The board lock is held while a tone's
// hardware is set up and torn down, not while it sounds, so a long beep
// leaves the board to other work (the watchdog keep-alive above all).
#include "buzzer/beep.h"
#include "buzzer/board_tone_lock.h"
#include "core/exports_common.h"

using namespace boardio;

BOARDIO_API int TeskIoBeepByType(int type, unsigned int frequency, unsigned int duration) {
    BoardToneLock lock("TeskIoBeepByType");
    if (type == 1 || type == 2) return SioBeep(type, frequency, duration, &lock);
    if (type == 3) return PchBeep(type, frequency, duration, &lock);
    return Beep(frequency, duration, &lock);
}

BOARDIO_API int TeskIoBeep(unsigned int frequency, unsigned int duration) {
    BoardToneLock lock("TeskIoBeep");
    return Beep(frequency, duration, &lock);
}
