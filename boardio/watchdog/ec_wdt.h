// The embedded controller's watchdog ("IT5125 WDT"). The time of the last
// start or keep-alive is kept in the shared record "EcWDT", from which the
// remaining time is computed (the driver offers no "timeleft").
#pragma once

namespace boardio {

class EcWDT {
public:
    static int WatchDogTimerSetTimerValue(unsigned int timerLimitSecs);
    static int WatchDogTimerEnableTimer(unsigned int timerLimitSecs);
    static int WatchDogTimerKeepAlive();
    static int WatchDogTimerDisableTimer();
    static int WatchDogTimerGetTimerValue(unsigned int* remainingSecs);
    static int WatchDogTimerGetStatus(bool* running);
};

}  // namespace boardio
