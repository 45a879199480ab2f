// driver-demo: a few calls through libhdmictl and libwdtctl on an emulated
// board. It refuses to run anywhere else, so it never reaches real devices.
#include <cstdio>
#include <cstdlib>

#include "TavriWdtlib.h"
#include "common/command_line.h"
#include "kyb_wmi_hdmi_lib.h"

namespace {
constexpr const char* kUsage =
    "usage: driver-demo\n"
    "A few calls through libhdmictl and libwdtctl, on an emulated board only (BOARDEMU_TREE).\n";
}  // namespace

// After the option check, 2 means no board tree is set and 1 that a device could not be opened.
// Results of the single calls are printed and do not change the exit status.
int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage)) return *exit;
    const char* tree = std::getenv("BOARDEMU_TREE");
    if (!tree || !*tree) {
        std::fprintf(stderr, "driver-demo runs on an emulated board only: set BOARDEMU_TREE to a board tree\n");
        return 2;
    }
    if (open_wmi_device() < 0) return 1;
    g_wmi_args_t args{};
    wmi_output_t out{};
    int rc = get_system_hdmi_port_property(&args, &out);
    // A failed ioctl leaves out as it was, so the printed result is needed to tell a fresh byte
    // from one left by an earlier call.
    std::printf("HDMI ports: %d (result %d)\n", out.out[1], rc);
    args.arg[0] = 1;
    rc = get_hpd_in_out_pin_state_on_hdmi_port(&args, &out);
    std::printf("port 1 hot-plug pins: 0x%02x (result %d)\n", out.out[1], rc);
    args.arg[0] = 2;
    rc = switch_hdmi_display_to(&args, &out);
    std::printf("switch display to port 2: result %d\n", rc);
    close_wmi_device();

    if (!OpenWdtDevice()) return 1;
    uint64_t key = 0;
    bool running = false;
    // The order matters: AcquireWdt supplies the key the next two calls use. The chain stops at
    // the first failure, and running then stays false.
    bool ok = AcquireWdt(&key) && ReloadAndStartWdt(key, 30) && GetWdtStatus(key, &running);
    std::printf("watchdog started with a 30 s timeout: %s, running: %s\n", ok ? "yes" : "no", running ? "yes" : "no");
    // The release is tried only after a successful stop, so a yes covers both.
    ok = StopWdt(key) && ReleaseWdt(key);
    std::printf("watchdog stopped and released: %s\n", ok ? "yes" : "no");
    CloseWdtDevice();
    return 0;
}
