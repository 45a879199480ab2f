// Opening and closing the watchdog device.
#include <fcntl.h>

#include <cstdio>

#include "TavriWdtlib.h"
#include "platform/host.h"

extern "C" {

// The library binds its own references to this definition (linked with
// -Bsymbolic), so a program's own global of the same name never stands in
// for it.
WDTCTL_API int g_deviceHandle = 0;

WDTCTL_API bool OpenWdtDevice(void) {
    auto& host = platform::host();
    int handle = host.open("/dev/tavriwdt", O_RDWR | O_CLOEXEC);
    // 0 means "not open" here, so descriptor 0 (a closed standard input)
    // must not be kept: take the next one instead.
    if (handle == 0) {
        int again = host.open("/dev/tavriwdt", O_RDWR | O_CLOEXEC);
        host.close(0);
        handle = again;
    }
    if (handle < 0) {
        std::fputs("Cannot open wdt device file...\n", stderr);
        return false;
    }
    std::fputs("Open wdt device file successfully...\n", stderr);
    // A second open replaces the held descriptor instead of leaking it.
    if (g_deviceHandle != 0) host.close(g_deviceHandle);
    g_deviceHandle = handle;
    return true;
}

WDTCTL_API bool CloseWdtDevice(void) {
    if (g_deviceHandle == 0) return false;
    if (platform::host().close(g_deviceHandle) != 0) return false;
    std::fputs("Successfully closed driver device handle\n", stderr);
    g_deviceHandle = 0;
    return true;
}

}  // extern "C"
