/*
 * Hands the Super I/O watchdog's calls, with its identity, to the shared helpers and keeps no
 * state, so the device is looked up anew each time. Start, keep-alive and stop work through the
 * device node. Remaining time and status are read from sysfs, so a query never starts a stopped
 * watchdog.
 */
#include "sio_wdt.h"

#include <cstdlib>

#include "config/log.h"
#include "wdt_attributes.h"
#include "wdt_device.h"
#include "wdt_operations.h"

namespace boardio {
namespace {
constexpr const char* kTag = "SioWDT.cpp";
}  // namespace

int SioWDT::WatchDogTimerSetTimerValue(unsigned int timerLimitSecs) {
    Log_Debug(kTag, "%s - timerLimitSecs %d", __func__, timerLimitSecs);
    if (timerLimitSecs == 0) return -1;
    // A limit above INT_MAX turns negative in the cast (4294967295 becomes -1), and the range
    // check then refuses it before the device is opened.
    return wdtops::startWithTimeout(nct_wdt_identity, kTag, __func__, static_cast<int>(timerLimitSecs));
}

int SioWDT::WatchDogTimerEnableTimer(unsigned int timerLimitSecs) { return WatchDogTimerSetTimerValue(timerLimitSecs); }

int SioWDT::WatchDogTimerKeepAlive() { return wdtops::keepAlive(nct_wdt_identity, kTag, __func__); }

int SioWDT::WatchDogTimerDisableTimer() { return wdtops::stop(nct_wdt_identity, kTag, __func__); }

int SioWDT::WatchDogTimerGetTimerValue(unsigned int* remainingSecs) {
    if (!remainingSecs) return -1;
    char timeleft[128] = {};
    switch (wdtattr::readAttribute(nct_wdt_identity, "timeleft", kTag, __func__, timeleft, sizeof timeleft)) {
        case wdtattr::Read::NoDevice:
            return -2;
        case wdtattr::Read::Unreadable:
            return 0;
        case wdtattr::Read::Ok:
            break;
    }
    *remainingSecs = static_cast<unsigned int>(std::strtoul(timeleft, nullptr, 10));
    return 1;
}

int SioWDT::WatchDogTimerGetStatus(bool* running) {
    return wdtattr::getStatus(nct_wdt_identity, kTag, __func__, running);
}

}  // namespace boardio
