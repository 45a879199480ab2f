// The six driver requests and the error texts.
#include <cstdio>
#include <cstring>

#include "TavriWdtlib.h"
#include "platform/host.h"
#include "wdt_records.h"

namespace {

using namespace wdtctl;

// The texts for an accepted request and for an ioctl that failed without an error code; an error
// code prints its own text instead.
struct Lines {
    const char* success;
    const char* failure;
};

// Steps 2 to 5 of every request: false (after the error text or the
// failure line) unless the driver accepted it.
template <typename Record>
bool issue(unsigned long request, Record& record, const Lines& lines) {
    // A handle of 0 means not open; the call then fails without printing anything.
    if (g_deviceHandle == 0) return false;
    // The driver answers in the same record. Callers zero it first, so an error field it leaves
    // untouched reads as no error and rc decides.
    int rc = platform::host().ioctl(g_deviceHandle, request, &record);
    // The driver's error code counts first, whatever ioctl returned.
    if (record.error != 0) {
        showError(record.error);
        return false;
    }
    if (rc < 0) {
        std::fputs(lines.failure, stderr);
        return false;
    }
    std::fputs(lines.success, stderr);
    return true;
}

// Serves release and stop, which send nothing but the key.
bool keyRequest(unsigned long request, uint64_t key, const Lines& lines) {
    WdtKeyRecord record{};
    record.key = key;
    return issue(request, record, lines);
}

bool timeoutRequest(unsigned long request, uint64_t key, uint16_t timeout, const Lines& lines) {
    WdtTimeoutRecord record{};
    record.key = key;
    // The 16-bit timeout widens into a 32-bit field, so its upper two bytes are zero. A timeout of
    // 0 is sent as it is and left for the driver to refuse.
    record.timeout = timeout;
    return issue(request, record, lines);
}

}  // namespace

extern "C" {

WDTCTL_API void showError(unsigned int error) {
    // Stays in place for any code without a case below, 0 included.
    const char* text = "\tUnknown error\n";
    switch (error) {
        case WDT_ERROR_INVALID_KEY:
            text = "\tInvalid Key\n";
            break;
        case WDT_ERROR_INVALID_TIMEOUT:
            text = "\tInvalid Timeout Value\n";
            break;
        case WDT_ERROR_HARDWARE_LOCKED:
            text = "\tHardware Locked\n";
            break;
        case WDT_ERROR_ALREADY_ACQUIRED:
            text = "\tWatchdog Already Aquired\n";
            break;
        case WDT_ERROR_NOT_ACQUIRED:
            text = "\tWatchdog Not Aquired\n";
            break;
    }
    std::fputs(text, stderr);
}

// Reads *key as well as writing it: its current value is sent in the record, so the caller must
// initialize it. It is replaced only on success.
WDTCTL_API bool AcquireWdt(uint64_t* key) {
    if (!key) return false;
    WdtKeyRecord record{};
    record.key = *key;
    if (!issue(kAcquire, record, {"Able to acquire WDT key\n", "Unable to acquire WDT key.\n"})) return false;
    *key = record.key;
    return true;
}

WDTCTL_API bool ReleaseWdt(uint64_t key) {
    return keyRequest(kRelease, key, {"Able to release WDT device. \n", "Unable to release WDT device. \n"});
}

WDTCTL_API bool ReloadAndStartWdt(uint64_t key, uint16_t timeoutSeconds) {
    return timeoutRequest(kReloadAndStart, key, timeoutSeconds,
                          {"Able to reload and start WDT. \n", "Unable to reload and start WDT. \n"});
}

WDTCTL_API bool StopWdt(uint64_t key) {
    return keyRequest(kStop, key, {"Able to stop WDT. \n", "Unable to stop WDT. \n"});
}

// On success prints two lines, the one from issue and then the raw fields. Only timer state 1
// counts as running, so 2 or 255 gives false; on failure *running is left as it was.
WDTCTL_API bool GetWdtStatus(uint64_t key, bool* running) {
    if (!running) return false;
    WdtStatusRecord record{};
    record.key = key;
    if (!issue(kStatus, record, {"Able to get WDT status\n", "Failed to get WDT status\n"})) return false;
    std::fprintf(stderr, "wdttimerstatus = %d ,wdttimerstate = %d ,wdtcountdownperiod = %d\n",
                 static_cast<int>(record.timerStatus), static_cast<int>(record.timerState),
                 static_cast<int>(record.countdownPeriod));
    *running = record.timerState == 1;
    return true;
}

// Sends the same record as ReloadAndStartWdt; only the request code and the texts differ.
WDTCTL_API bool StartWdtOnNextOSBoot(uint64_t key, uint16_t timeoutSeconds) {
    return timeoutRequest(
        kStartOnNextBoot, key, timeoutSeconds,
        {"Able to set WDT to start on next reboot. \n", "Unable to set WDT to start on next reboot. \n"});
}

}  // extern "C"
