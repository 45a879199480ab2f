/*
 * Starts, refreshes and stops the watchdog through wdtops, and keeps the time of the last start or
 * keep-alive in a shared record. The driver step comes first, and the record is touched only after
 * that step returned 1. The time left is not read from the driver but worked out from its timeout
 * and the age of the record, so each successful start or refresh must also update the record.
 */
#include "ec_wdt.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "config/log.h"
#include "ec_wdt_record.h"
#include "platform/host.h"
#include "wdt_attributes.h"
#include "wdt_device.h"
#include "wdt_operations.h"

namespace boardio {
namespace {

constexpr const char* kTag = "EcWDT.cpp";

int64_t nowSeconds() { return static_cast<int64_t>(platform::host().now(CLOCK_REALTIME).tv_sec); }

std::string localText(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    tm local{};
    // The "?" stays as the text when the time cannot be converted.
    char text[64] = "?";
    if (::localtime_r(&t, &local)) std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return text;
}

// Records "now" as the last start or keep-alive: 1, or 0 with the line.
int recordNow(const char* function) {
    // writeRecord returns 0 or an errno value, so the branch is taken only on failure.
    if (int err = ecwdt::writeRecord(nowSeconds())) {
        Log_Error(kTag, "%s - shmopen errno %d", function, err);
        return 0;
    }
    Log_Debug(kTag, "%s - UPDATE SHM time_t", function);
    return 1;
}

}  // namespace

int EcWDT::WatchDogTimerSetTimerValue(unsigned int timerLimitSecs) {
    Log_Debug(kTag, "%s - timerLimitSecs %d", __func__, timerLimitSecs);
    // A limit of 0 is refused before the driver is touched, so it cannot be used to stop the
    // timer.
    if (timerLimitSecs == 0) return -1;
    int r = wdtops::startWithTimeout(ec_it5125_identity, kTag, __func__, static_cast<int>(timerLimitSecs));
    if (r != 1) return r;
    // The watchdog runs from here on even when the record cannot be written.
    return recordNow(__func__);
}

int EcWDT::WatchDogTimerEnableTimer(unsigned int timerLimitSecs) { return WatchDogTimerSetTimerValue(timerLimitSecs); }

// Moves the recorded time forward after the driver accepted the refresh. As with a start, 0 can
// mean that only the record failed.
int EcWDT::WatchDogTimerKeepAlive() {
    Log_Debug(kTag, "%s - ENTER", __func__);
    int r = wdtops::keepAlive(ec_it5125_identity, kTag, __func__);
    if (r != 1) return r;
    return recordNow(__func__);
}

int EcWDT::WatchDogTimerDisableTimer() {
    Log_Debug(kTag, "%s - ENTER", __func__);
    int r = wdtops::stop(ec_it5125_identity, kTag, __func__);
    if (r != 1) return r;
    // Without the record, WatchDogTimerGetTimerValue reports 0 seconds left. A record that is
    // already gone counts as removed; a 0 from this line means the driver stop had succeeded but
    // the record is still there.
    return ecwdt::removeRecord() == 0 ? 1 : 0;
}

int EcWDT::WatchDogTimerGetTimerValue(unsigned int* remainingSecs) {
    Log_Debug(kTag, "%s - ENTER", __func__);
    if (!remainingSecs) return -1;
    int64_t last = 0;
    int err = ecwdt::readRecord(&last);
    if (err == ENOENT) {
        // Never started, or stopped: nothing remains.
        *remainingSecs = 0;
        return 1;
    }
    if (err) {
        Log_Error(kTag, "%s - shmopen errno %d", __func__, err);
        return 0;
    }
    int64_t now = nowSeconds();
    Log_Debug(kTag, "%s - read lasttime %s", __func__, localText(last).c_str());
    Log_Debug(kTag, "%s - current %s", __func__, localText(now).c_str());
    double elapsed = std::difftime(static_cast<time_t>(now), static_cast<time_t>(last));

    char timeout[128] = {};
    if (wdtattr::readAttribute(ec_it5125_identity, "timeout", kTag, __func__, timeout, sizeof timeout) ==
        wdtattr::Read::NoDevice)
        return -2;
    // With a timeout of 60, a record at 100 and the clock at 145, 15 seconds remain. At 170 the
    // result is -10 and is reported as 0, because converting a negative double to unsigned is
    // undefined.
    double remaining = std::atoi(timeout) - elapsed;
    *remainingSecs = remaining > 0 ? static_cast<unsigned int>(remaining) : 0;
    return 1;
}

int EcWDT::WatchDogTimerGetStatus(bool* running) {
    Log_Debug(kTag, "%s - ENTER", __func__);
    return wdtattr::getStatus(ec_it5125_identity, kTag, __func__, running);
}

}  // namespace boardio
