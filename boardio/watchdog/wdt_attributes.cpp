/*
 * Turns a watchdog identity into its sysfs directory, then copies one attribute from there into
 * the caller's buffer. The status query is built on that read and maps its outcomes to return
 * codes. The device node is not opened, so a stopped watchdog stays stopped.
 */
#include "wdt_attributes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/log.h"
#include "core/sysfs_helpers.h"
#include "wdt_device.h"

namespace boardio::wdtattr {

Read readAttribute(const char* identity, const char* attribute, const char* tag, const char* function, char* out,
                   unsigned outSize) {
    char dir[300] = {};
    if (GetWDTDeviceSysNode(identity, dir, sizeof dir) < 0) {
        Log_Error(tag, "%s - GetWDTDevice errno %d", function, errno);
        return Read::NoDevice;
    }
    if (!isDeviceExist(dir)) return Read::NoDevice;
    char* text = sysfs_read_attr(dir, attribute);
    if (!text) return Read::Unreadable;
    std::strncpy(out, text, outSize - 1);
    // strncpy adds no terminator when the text fills the space: 200 characters read into a
    // 128-byte buffer are cut to 127.
    out[outSize - 1] = '\0';
    std::free(text);
    return Read::Ok;
}

int getStatus(const char* identity, const char* tag, const char* function, bool* running) {
    if (!running) return -1;
    char state[128] = {};
    switch (readAttribute(identity, "state", tag, function, state, sizeof state)) {
        case Read::NoDevice:
            return -2;
        case Read::Unreadable:
            return 0;
        case Read::Ok:
            break;
    }
    *running = std::strcmp(state, "active") == 0;
    return 1;
}

}  // namespace boardio::wdtattr
