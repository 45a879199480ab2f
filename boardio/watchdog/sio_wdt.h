// The Super I/O chip's watchdog ("NUVOTON Watchdog"); its driver reports
// the remaining time itself.
#pragma once

namespace boardio {

class SioWDT {
public:
    static int WatchDogTimerSetTimerValue(unsigned int timerLimitSecs);
    static int WatchDogTimerEnableTimer(unsigned int timerLimitSecs);
    static int WatchDogTimerKeepAlive();
    static int WatchDogTimerDisableTimer();
    static int WatchDogTimerGetTimerValue(unsigned int* remainingSecs);
    static int WatchDogTimerGetStatus(bool* running);
};

}  // namespace boardio
