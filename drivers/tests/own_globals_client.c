/* A program with globals of its own under the names the driver libraries
 * export for their descriptors. The libraries must keep to their own: a close
 * before any open must not close this program's standard input or output, and
 * an open must not write into these variables. Exits 0 when that holds, else
 * the number of the first check that failed. Runs on an emulated board with
 * both devices. */
#include <fcntl.h>
#include <stdbool.h>

#include "TavriWdtlib.h"
#include "kyb_wmi_hdmi_lib.h"

int fd = 0;             /* standard input */
int g_deviceHandle = 1; /* standard output */

static bool isOpen(int descriptor) { return fcntl(descriptor, F_GETFD) >= 0; }

int main(void) {
    close_wmi_device();
    if (!isOpen(0)) return 10;
    if (CloseWdtDevice()) return 11;
    if (!isOpen(1)) return 12;

    int opened = open_wmi_device();
    if (opened < 0) return 13;
    if (fd != 0) return 14;
    if (!OpenWdtDevice()) return 15;
    if (g_deviceHandle != 1) return 16;

    wmi_output_t output;
    if (get_system_hdmi_port_property(0, &output) != 0) return 17;
    uint64_t key = 0;
    if (!AcquireWdt(&key) || !ReleaseWdt(key)) return 18;

    close_wmi_device();
    if (!CloseWdtDevice()) return 19;
    if (isOpen(opened)) return 20;
    if (!isOpen(0) || !isOpen(1)) return 21;
    return 0;
}
