// The board's buzzer: the PC speaker behind timer channel 2, a Super I/O
// GPIO line toggled as a square wave, or the chipset's PWM on the buzzer pad.
// Results: 1 done, 0 port access, physical memory, the buzzer's GPIO line (or
// the board lock) not obtained, -1 frequency 0 or above 65535 (the chipset
// PWM also refuses frequencies whose base unit does not fit its field). With
// a lock, each method holds it only around its hardware set-up and tear-down.
// Every wait sleeps; none spins a CPU.
#pragma once

#include "buzzer/tone_lock.h"

namespace boardio {

int Beep(unsigned int frequency, unsigned int duration, ToneLock* lock = nullptr);
int StopBeep();
int SioBeep(int kind, unsigned int frequency, unsigned int duration, ToneLock* lock = nullptr);
// Exports the line and makes it an output; false when it cannot be.
bool SioInitBeep(int line);
int PchBeep(int kind, unsigned int frequency, unsigned int duration, ToneLock* lock = nullptr);

// Physical addresses of the chipset's buzzer PWM control and pad mode.
inline constexpr unsigned long kPwmControlAddress = 0x9FF06A033CUL;
inline constexpr unsigned long kBuzzerPadModeAddress = 0x9FF06A0780UL;

// The chipset's PWM control word for a frequency; false when its base unit
// does not fit bits 29..8.
bool pchPwmControlValue(unsigned int frequency, unsigned int* value);

// The waits of a tone, replaceable so tests need not wait them out.
enum class BeepWait {
    TimerSettle,    // 10 ms after programming the timer
    SpeakerTone,    // the speaker's tone
    HalfPeriod,     // one half of a GPIO square wave
    PwmUpdatePoll,  // 100 ms while the PWM takes its setting
    PwmTone,        // the PWM tone
};
using BeepWaiter = void (*)(BeepWait what, double milliseconds);
void setBeepWaiter(BeepWaiter waiter);  // nullptr: the real waits

}  // namespace boardio
