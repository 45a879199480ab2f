// The watchdog on the stand-in.
#include "standin/recording_manager.h"

namespace conformance {

// Serves the watchdog calls from JSON answers: each method names itself to answer with its inputs,
// getters fill their out-pointers by key, and returns gives the int result. No method keeps a
// timer or checks a range here, so starting, clearing and stopping do not affect one another in
// this code.
int RecordingManager::GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset) {
    const Json& a = answer("GetWatchdogCapability", Json::array());
    output(a, "maxDelay", maxDelay);
    output(a, "maxClear", maxClear);
    output(a, "maxReset", maxReset);
    return returns(a);
}

int RecordingManager::GetWatchdogTimerValue(unsigned int* seconds) {
    const Json& a = answer("GetWatchdogTimerValue", Json::array());
    output(a, "seconds", seconds);
    return returns(a);
}

int RecordingManager::SetWatchdogTimerValue(int seconds) { return returns(answer("SetWatchdogTimerValue", {seconds})); }

int RecordingManager::DisableWatchdogTimer() { return returns(answer("DisableWatchdogTimer", Json::array())); }

int RecordingManager::WDogStart(bool autoStart, int delayTime, int clearTime, int resetTime) {
    return returns(answer("WDogStart", {autoStart, delayTime, clearTime, resetTime}));
}

int RecordingManager::WDogStop() { return returns(answer("WDogStop", Json::array())); }

int RecordingManager::WDogClearTimer() { return returns(answer("WDogClearTimer", Json::array())); }

int RecordingManager::WDogGetWdtServiceStatus(bool* running) {
    const Json& a = answer("WDogGetWdtServiceStatus", Json::array());
    output(a, "running", running);
    return returns(a);
}

// The order is delay, reset, clear, while WDogStart takes delay, clear, reset. All of them are
// plain integers, so the compiler accepts a swapped pair; the keys are what tie each value to its
// pointer.
int RecordingManager::GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    const Json& a = answer("GetWdtConfigData", Json::array());
    output(a, "switchOn", switchOn);
    output(a, "delayTime", delayTime);
    output(a, "resetTime", resetTime);
    output(a, "clearTime", clearTime);
    return returns(a);
}

}  // namespace conformance
