#include "wdt_operations.h"

#include <cerrno>

#include "config/log.h"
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
    WdtDevice dev(openDevice(identity, tag, function));
    if (!dev.valid()) return -2;
    if (SetWDTTimeout(dev.fd(), seconds) < 0) {
        Log_Error(tag, "%s - SetWDTTimeout errno %d", function, errno);
        return 0;
    }
    return 1;
}

int keepAlive(const char* identity, const char* tag, const char* function) {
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
