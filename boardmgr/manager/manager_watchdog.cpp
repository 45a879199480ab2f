// Watchdog. Null outputs give -1; WDogStart checks its times and writes its
// error lines through the manager's own logger.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"

using arg_checks::anyNull;

// The outputs run delay, clear, reset, the same order as the times of WDogStart.
int TeskCHwIoManager::GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset) {
    if (!isModelSupported()) return -2;
    if (anyNull(maxDelay, maxClear, maxReset)) return -1;
    return mAdapter->GetWatchdogCapability(maxDelay, maxClear, maxReset);
}

int TeskCHwIoManager::GetWatchdogTimerValue(unsigned int* seconds) {
    if (!isModelSupported()) return -2;
    if (anyNull(seconds)) return -1;
    return mAdapter->GetWatchdogTimerValue(seconds);
}

int TeskCHwIoManager::SetWatchdogTimerValue(int seconds) {
    if (!isModelSupported()) return -2;
    return mAdapter->SetWatchdogTimerValue(static_cast<unsigned int>(seconds));
}

int TeskCHwIoManager::DisableWatchdogTimer() {
    if (!isModelSupported()) return -2;
    return mAdapter->DisableWatchdogTimer();
}

// Checks run from resetTime to delayTime to clearTime and stop at the first failure, so one call
// logs at most one error line. The adapter is reached only when all of them pass.
int TeskCHwIoManager::WDogStart(bool autoStart, int delayTime, int clearTime, int resetTime) {
    if (!isModelSupported()) return -2;
    if (resetTime < 1 || resetTime > 255) {
        mLogger.Error("WDogStart invalid resetTime");
        return -1;
    }
    // 0 is accepted, and no upper limit is applied here.
    if (delayTime < 0) {
        mLogger.Error("WDogStartAutoClearTimer invalid delayTime.");
        return -1;
    }
    // clearTime matters only with autoStart; without it the value is passed on unchecked.
    if (autoStart) {
        if (clearTime < 1 || clearTime > 255) {
            mLogger.Error("WDogStartAutoClearTimer invalid clearTime");
            return -1;
        }
        // Keeps the clear at least 5 ahead of the reset: with a resetTime of 60, 55 passes and 56
        // is refused. Since clearTime is at least 1, autoStart needs a resetTime of 6 or more, and
        // the largest usable clearTime is 250, not 255.
        if (clearTime > resetTime - 5) {
            mLogger.Error("WDogStartAutoClearTimer clearTime should be equal to or smaller than resetTime-5.");
            return -1;
        }
    }
    return mAdapter->WatchdogStart(autoStart, delayTime, clearTime, resetTime);
}

int TeskCHwIoManager::WDogStop() {
    if (!isModelSupported()) return -2;
    return mAdapter->WatchdogStop();
}

int TeskCHwIoManager::WDogClearTimer() {
    if (!isModelSupported()) return -2;
    return mAdapter->WatchDogClearTime();
}

// The bool carries the state while the return value says whether the query worked, so read running
// only after a successful result.
int TeskCHwIoManager::WDogGetWdtServiceStatus(bool* running) {
    if (!isModelSupported()) return -2;
    if (anyNull(running)) return -1;
    return mAdapter->GetWatchDogServiceStatus(running);
}

// Here reset comes before clear, the other way round from WDogStart. All are int pointers, so a
// mix-up would compile.
int TeskCHwIoManager::GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    if (!isModelSupported()) return -2;
    if (anyNull(switchOn, delayTime, resetTime, clearTime)) return -1;
    return mAdapter->WDTGetConfigData(switchOn, delayTime, resetTime, clearTime);
}

// Takes the same order as GetWdtConfigData, so values read there can be passed back in sequence.
int TeskCHwIoManager::SetWdtConfigData(int switchOn, int delayTime, int resetTime, int clearTime) {
    if (!isModelSupported()) return -2;
    return mAdapter->WDTSetConfigData(switchOn, delayTime, resetTime, clearTime);
}
