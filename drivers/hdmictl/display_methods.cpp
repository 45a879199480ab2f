// Display emulation (501h, 505h, 506h), the platform capability report
// (601h) and the software control mode (604h).
#include "wmi_call.h"

using namespace hdmictl;

extern "C" {

HDMICTL_API int get_platform_capability_report(const g_wmi_args_t* args, wmi_output_t* output) {
    // Has to come before the Block is built, since its constructor copies from args without
    // checking the pointer.
    if (missingBlock(__func__, args, output)) return -1;
    say("*******  GET_PLATFORM_CAPABILTIY_REPORT : 601h  *******\n\n");
    Block block(args, 1);
    // The driver is addressed by 0x10; 601h is only the id shown in the banner.
    if (!issue(0x10, block, output)) return -1;
    // The caller reads the status byte itself.
    return 0;
}

HDMICTL_API int get_display_emulation_mode(wmi_output_t* output) {
    if (missingOutput(__func__, output)) return -1;
    say("*****  GET DISPLAY EMULATION MODE: 501h  *****\n\n");
    Block block;
    block.bytes[0] = 1;
    if (!issue(0x11, block, output)) return -1;
    // The ids are passed as decimal numbers because the print functions use %d followed by an h:
    // 501 shows as 501h, while 0x501 would show as 1281h.
    printW2(501, output);
    printM1(501, output);
    // By now the driver's answer is in output, so a -1 from here leaves the status byte for the
    // caller to read. A -1 from a failed ioctl leaves output unchanged.
    if (status(output) != 0) {
        say("\tfailed to get Display EMULATION MODE\n");
        return -1;
    }
    say("\tsuccessfully get Display EMULATION MODE\n");
    return 0;
}

// The argument block is unnamed and never read, so it may be null; just the output is checked.
HDMICTL_API int get_display_emulation_for_swctrl(const g_wmi_args_t*, wmi_output_t* output) {
    if (missingOutput(__func__, output)) return -1;
    say("*****  GET DISPLAY EMULATION MODE: 505h  *****\n\n");
    // The driver's selector, whatever the caller's first byte says.
    Block block;
    block.bytes[0] = 1;
    if (!issue(0xF9, block, output)) return -1;
    printW2(505, output);
    printM1(505, output);
    if (status(output) != 0) {
        say("\tfailed to get Display EMULATION MODE BY SWCTRL\n");
        return -1;
    }
    say("\tsuccessfully get Display EMULATION MODE BY SWCTRL\n");
    return 0;
}

HDMICTL_API int set_display_emulation_for_swctrl(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  SET_DISPLAY_EMULATION_FOR_SWCTRL : 506h  *****\n\n");
    // Sends the first three argument bytes; the fourth is left out and its place in the block
    // stays 0.
    Block block(args, 3);
    if (!issue(0xFA, block, output)) return -1;
    printW2(506, output);
    // Shows the status in hex where printM1 uses decimal: 226 appears as E2h.
    printM2(506, output);
    if (status(output) != 0) {
        say("\tfailed to set display emulation for SWCTRl\n");
        return -1;
    }
    say("\tsuccessful to set display emulation for SWCTRl\n");
    return 0;
}

HDMICTL_API int set_qeld_sw_control_mode(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  set_qeld_sw_control_mode : 604h  *****\n\n");
    Block block(args, 3);
    if (!issue(0x5C, block, output)) return -1;
    // The single line that shows the status value; the failure text below does not include it.
    printW2(604, output);
    if (status(output) != 0) {
        say("\tfailed to set Qeld Control mode\n");
        return -1;
    }
    say("\tsuccessful to set Qeld Control mode\n");
    return 0;
}

}  // extern "C"
