#include "wdt_operations.h"

#include <cerrno>

#include "config/log.h"
#include "wdt_attributes.h"
#include "wdt_device.h"

namespace boardio::wdtops {
namespace {

int openDevice(const char* identity, const char* tag, const char* function) {
    int fd = GetWDTDeviceFd(identity);
    if (fd < 0) Log_Error(tag, "%s - GetWDTDevice errno %d", function, errno);
    return fd;
}

}  // namespace

int startWithTimeout(const char* identity, const char* tag, const char* function, int seconds) {
    // Opening the device starts it with its own timeout, and a refused value
    // would leave it running so: check before the open.
    if (seconds < kMinTimeout || seconds > kMaxTimeout) {
        Log_Error(tag, "%s - timeout %d out of range", function, seconds);
        return -1;
    }
    // The driver may take less than that; a refusal must not leave running
    // a watchdog that this open started, as no one would clear it.
    bool wasRunning = false;
    if (wdtattr::getStatus(identity, tag, function, &wasRunning) == -2) return -2;
    WdtDevice dev(openDevice(identity, tag, function));
    if (!dev.valid()) return -2;
    if (SetWDTTimeout(dev.fd(), seconds) < 0) {
        Log_Error(tag, "%s - SetWDTTimeout errno %d", function, errno);
        if (!wasRunning && DisableWDT(dev.fd()) < 0) Log_Error(tag, "%s - DisableWDT errno %d", function, errno);
        return 0;
    }
    return 1;
}

int keepAlive(const char* identity, const char* tag, const char* function) {
    // Opening a stopped watchdog would start it: a clear never does.
    bool running = false;
    int status = wdtattr::getStatus(identity, tag, function, &running);
    if (status != 1) return status;
    if (!running) {
        Log_Error(tag, "%s - watchdog is not running", function);
        return 0;
    }
    WdtDevice dev(openDevice(identity, tag, function));
    if (!dev.valid()) return -2;
    if (SetWDTKeepAlive(dev.fd()) < 0) {
        Log_Error(tag, "%s - SetWDTTimeout errno %d", function, errno);
        return 0;
    }
    return 1;
}

int stop(const char* identity, const char* tag, const char* function) {
    WdtDevice dev(openDevice(identity, tag, function));
    if (!dev.valid()) return -2;
    if (DisableWDT(dev.fd()) < 0) {
        Log_Error(tag, "%s - DisableWDT errno %d", function, errno);
        return 0;
    }
    return 1;
}

}  // namespace boardio::wdtops
