// HDMI and CEC methods 201h to 209h.
#include "wmi_call.h"

using namespace hdmictl;

namespace {

// Used when the ioctl itself went through but the driver's status byte is not 0. A failed ioctl
// has already printed its own line in issue().
const char* const kCallFailed = "\n\tkyb_wmi_hdmi_driver call failed: WMI call returned error\n\n";

// Reads args without a check, so callers run missingBlock first. The same holds for sayPort.
unsigned portOf(const g_wmi_args_t* args) { return args->arg[0]; }

void sayPort(const g_wmi_args_t* args) { say("\tsend %u HDMI port no. to Driver\n", portOf(args)); }

// Prints the whole answer from byte 0, the status, onward. The line break comes before each group
// of 18, so 256 bytes make 14 full rows and a last one of 4, with no line break after it.
void sayEdidDump(const wmi_output_t* o) {
    for (size_t i = 0; i < kBlockSize; ++i) {
        if (i % 18 == 0) say("\n\t");
        say("%02X ", static_cast<unsigned>(o->out[i]));
    }
}

}  // namespace

extern "C" {

// Prints no banner or status lines, just the port. The driver's answer is copied to output even
// when its status turns the result into -1, so the caller can still read the reason there.
HDMICTL_API int get_physical_and_logical_address_on_hdmi_port(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    Block block(args, 1);
    sayPort(args);
    if (!issue(0x01, block, output)) return -1;
    return status(output) == 0 ? 0 : -1;
}

HDMICTL_API int get_EDID_info_on_hdmi_port(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  GET_EDID_INFO_ON_HDMI_PORT : 202h  *****\n\n");
    Block block(args, 1);
    sayPort(args);
    if (!issue(0x02, block, output)) return -1;
    // Both lines print the same byte, output byte 0: printW1 in hex and printM1 in decimal, so a
    // status of 226 shows as E2h and then 226.
    printW1(202, output);
    printM1(202, output);
    if (status(output) != 0) {
        sayText(kCallFailed);
        return -1;
    }
    say("\tsuccess status of method %dh :: %u\n", 202, status(output));
    say("\tdump of EDID Table received from driver :: \n");
    sayEdidDump(output);
    return 0;
}

HDMICTL_API int get_hpd_in_out_pin_state_on_hdmi_port(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  GET_HPD_IN_OUT_PIN_STATES : 203h *****\n\n");
    Block block(args, 1);
    sayPort(args);
    if (!issue(0x03, block, output)) return -1;
    printW1(203, output);
    printM1(203, output);
    if (status(output) != 0) {
        sayText(kCallFailed);
        return -1;
    }
    // Read only after the status check, because byte 1 holds the pin states just for a successful
    // call.
    unsigned pins = output->out[1];
    say("\tsuccess status of method %dh :: %u\n", 203, status(output));
    say("\tHDMI HPD_IN/HPD_OUT pin Status on the HDMI port :: %02Xh (format: xyh)\n", pins);
    char bits[9] = {};
    // Bit 7 goes to bits[0], so the text reads from the highest bit down. With pins 0x21 it is
    // 00100001: HPD_IN is the left nibble, 2, and HPD_OUT the right one, 1.
    for (int b = 7; b >= 0; --b) bits[7 - b] = (pins >> b) & 1 ? '1' : '0';
    say("\tHDMI HPD_IN/HPD_OUT pin Status on the HDMI port (format-xxxxyyyyb) :: %c%c%c%c%c%c%c%c\n", bits[0], bits[1],
        bits[2], bits[3], bits[4], bits[5], bits[6], bits[7]);
    return 0;
}

// Takes an argument block only to match the other methods; it is not read and may be null. The
// driver gets a zeroed block.
HDMICTL_API int get_system_hdmi_port_property(const g_wmi_args_t*, wmi_output_t* output) {
    if (missingOutput(__func__, output)) return -1;
    constexpr unsigned kNotSoftwareControlled = 226;
    say("*******  GET_SYSTEM_HDMI_PORT_PROPERTY : 204h *******\n\n");
    Block block;
    if (!issue(0x04, block, output)) return -1;
    printM1(204, output);
    if (status(output) == 0) {
        say("\tsuccessfully received KYB HDMI states from driver\n");
        say("\tNo. of HDMI Port: %u\n", static_cast<unsigned>(output->out[1]));
        say("\tbitmap of HDMI Port(hex): (0x%02x)\n", static_cast<unsigned>(output->out[2]));
        say("\tbitMapOf_supportedCEC_hdmiPorts: (0x%02x)\n\n", static_cast<unsigned>(output->out[3]));
        return 0;
    }
    // This status also returns 0, so a caller must look at output byte 0 before using the port
    // count and bitmaps in bytes 1 to 3.
    if (status(output) == kNotSoftwareControlled) {
        say("\tHDMI not set for software control\n\n");
        return 0;
    }
    say("\tHDMI state could not be determined: WMI call returned error\n\n");
    return -1;
}

HDMICTL_API int set_display_device_power_state(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  SET_DISPLAY_DEVICE_POWER_STATE : 205h  *****\n\n");
    // Byte 0 is the port and byte 1 the wanted power state; the rest of the block stays 0.
    Block block(args, 2);
    sayPort(args);
    say("\tset HDMI port Display Device Power state to : %d\n", static_cast<int>(args->arg[1]));
    if (!issue(0x05, block, output)) return -1;
    printW2(205, output);
    printM2(205, output);
    if (status(output) != 0) {
        say("\tfailed to set display device power of HDMI port\n");
        return -1;
    }
    say("\tsuccessful to set display device power of HDMI port\n");
    return 0;
}

// The result combines two things. A non-zero status gives 0, and a zero status gives 0 only when
// the power byte is 0 or 1. So 0 alone does not prove that the state was read.
HDMICTL_API int get_display_device_power_state(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  GET_DISPLAY_DEVICE_POWER_STATE : 206h  *****\n\n");
    Block block(args, 1);
    sayPort(args);
    if (!issue(0x06, block, output)) return -1;
    printW2(206, output);
    printM2(206, output);
    // A failed method still returns 0: the caller reads the status byte.
    if (status(output) != 0) return 0;
    int power = output->out[1];
    say("\tTarget Display Device Power Status on the HDMI port no. %dh :: %u \n", static_cast<int>(portOf(args)),
        static_cast<unsigned>(power));
    if (power == 0) {
        say("\t** Target Display is OFF (%d) ** \n", power);
        return 0;
    }
    if (power == 1) {
        say("\t** Target Display is ON (%d) ** \n", power);
        return 0;
    }
    // Reached when the driver reports success with a power byte other than 0 or 1, for example 3.
    // Output keeps that byte although the result is -1.
    say("\t** Target Display is in unknown state (%d) ** \n", power);
    return -1;
}

HDMICTL_API int switch_hdmi_display_to(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  SWITCH_HDMI_DISPLAY_DEVICE_TO : 207h  *****\n\n");
    Block block(args, 1);
    sayPort(args);
    if (!issue(0x07, block, output)) return -1;
    printW2(207, output);
    printM1(207, output);
    // A refused switch ends here with the driver's status in output byte 0; a failed ioctl
    // returned earlier and left output alone.
    if (status(output) != 0) {
        say("\tfailed for switching to desired port of HDMI display device\n");
        return -1;
    }
    say("\tsuccessful for switching to desired port of HDMI display device\n");
    return 0;
}

HDMICTL_API int set_display_device_audio_volume_state(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE : 208h  *****\n\n");
    // Sends the port and the volume state. The count may not exceed 4, the size of the argument
    // array the constructor copies from.
    Block block(args, 2);
    say("\tsend HDMI port no. %u to Driver\n", portOf(args));
    say("\tset HDMI port Display Device Power Audio Volume to : %d\n", static_cast<int>(args->arg[1]));
    if (!issue(0x08, block, output)) return -1;
    printW2(208, output);
    printM1(208, output);
    if (status(output) != 0) {
        say("\tfailed to set desired display device audio volume state\n");
        return -1;
    }
    say("\tsuccessfully set desired display device audio volume state\n");
    return 0;
}

HDMICTL_API int set_cec_message_passing_through_buffer(const g_wmi_args_t* args, wmi_output_t* output) {
    if (missingBlock(__func__, args, output)) return -1;
    say("*****  SET_CEC_MESSAGE_PASSING_THROUGH_BUFFER : 209h  *****\n\n");
    // All four argument bytes are the CEC message. Byte 0 is therefore not announced as a port,
    // unlike in the methods above.
    Block block(args, 4);
    if (!issue(0x09, block, output)) return -1;
    printW2(209, output);
    printM1(209, output);
    // The caller reads the status byte itself.
    return 0;
}

}  // extern "C"
