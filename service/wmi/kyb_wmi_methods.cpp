/*
 * Forwards WMI method calls to libhdmictl and answers board questions from the BIOS version. A
 * method call first checks the blocks it needs, then reduces the library's result to an exit code.
 * A board question reads the board code afresh, looks up its row in the board table and, for
 * player failover, also consults the stored list and sometimes the HDMI port count. The
 * constructor opens the driver device and closeWMI() closes it.
 */
#include "wmi/kyb_wmi_methods.h"

#include <QtGlobal>

#include "wmi/failover_list.h"
#include "wmi/kyb_support_list.h"
#include "wmi/led_data.h"

namespace {

constexpr unsigned char kSuccess = 0;
constexpr unsigned char kFailure = 0xFF;

// Callers see only two outcomes: 0 stays 0, and any other library result, negative or positive,
// becomes 0xFF.
unsigned char exitCode(int result) { return result == 0 ? kSuccess : kFailure; }

// The library writes the whole result block and, for most methods, reads
// the argument bytes: a missing block is a failed call, not a crash.
bool blocksGiven(const g_wmi_args_t* args, const wmi_output_t* output, const char* method) {
    // With both blocks missing, the warning names the result block.
    if (output && args) return true;
    qWarning("WMI method %s called without its %s block", method, output ? "argument" : "result");
    return false;
}
// For methods that can be called without an argument block; args is then not checked here.
bool resultGiven(const wmi_output_t* output, const char* method) {
    if (output) return true;
    qWarning("WMI method %s called without its result block", method);
    return false;
}

}  // namespace

// The static keeps its own reference, so the object outlives callers that drop theirs. The first
// call constructs it and so opens the device; the language makes that initialisation happen once
// even with concurrent callers.
std::shared_ptr<KybWmiMethods> KybWmiMethods::Instance() {
    static const std::shared_ptr<KybWmiMethods> instance = std::make_shared<KybWmiMethods>();
    return instance;
}

// The null pointers become empty functions, which the other constructor replaces with the
// defaults.
KybWmiMethods::KybWmiMethods() : KybWmiMethods(nullptr, nullptr) {}

KybWmiMethods::KybWmiMethods(kybwmi::BiosVersionReader biosVersion, FailoverListSource failoverList)
    : biosVersion_(biosVersion ? std::move(biosVersion) : kybwmi::BiosVersionReader(&kybwmi::readBiosVersion)),
      failoverList_(failoverList ? std::move(failoverList) : FailoverListSource(&kybwmi::storedFailoverList)) {
    // A failed open is only logged. The object is still built, because most board questions need
    // just the board code and the table.
    if (open_wmi_device() >= 0)
        qInfo("Wmi Device Open Successfully");
    else
        qInfo("Wmi Device failed to Open Successfully");
}

unsigned char KybWmiMethods::PlatformCapabilityReport(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "601")) return kFailure;
    return exitCode(get_platform_capability_report(args, output));
}

unsigned char KybWmiMethods::GetAddressOnHdmiViaCec(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "201")) return kFailure;
    return exitCode(get_physical_and_logical_address_on_hdmi_port(args, output));
}

unsigned char KybWmiMethods::GetEdidOnHdmi(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "202")) return kFailure;
    return exitCode(get_EDID_info_on_hdmi_port(args, output));
}

unsigned char KybWmiMethods::GetHpdStatusOnHdmi(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "203")) return kFailure;
    return exitCode(get_hpd_in_out_pin_state_on_hdmi_port(args, output));
}

// Also used by IsPlayerFailoverSupported to learn the port count. A null args is passed on to the
// library as it is.
unsigned char KybWmiMethods::SystemHdmiProperty(g_wmi_args_t* args, wmi_output_t* output) {
    if (!resultGiven(output, "204")) return kFailure;
    return exitCode(get_system_hdmi_port_property(args, output));
}

unsigned char KybWmiMethods::SetDisplayDevicePower(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "205")) return kFailure;
    return exitCode(set_display_device_power_state(args, output));
}

unsigned char KybWmiMethods::QueryDisplayDevicePowerStatus(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "206")) return kFailure;
    return exitCode(get_display_device_power_state(args, output));
}

unsigned char KybWmiMethods::SwitchDisplayDeviceHdmiTo(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "207")) return kFailure;
    return exitCode(switch_hdmi_display_to(args, output));
}

unsigned char KybWmiMethods::DisplayDeviceAudioVolume(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "208")) return kFailure;
    return exitCode(set_display_device_audio_volume_state(args, output));
}

unsigned char KybWmiMethods::CecMessagePassingThrough(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "209")) return kFailure;
    return exitCode(set_cec_message_passing_through_buffer(args, output));
}

unsigned char KybWmiMethods::GetDisplayEmulationMode(g_wmi_args_t*, wmi_output_t* output) {
    // The library sends its own argument byte.
    if (!resultGiven(output, "501")) return kFailure;
    return exitCode(get_display_emulation_mode(output));
}

// Only the result block is required; args reaches the library unchecked.
unsigned char KybWmiMethods::GetDisplayEmulationFor_SWCTRL(g_wmi_args_t* args, wmi_output_t* output) {
    if (!resultGiven(output, "505")) return kFailure;
    return exitCode(get_display_emulation_for_swctrl(args, output));
}

unsigned char KybWmiMethods::SetDisplayEmulationFor_SWCTRL(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "506")) return kFailure;
    return exitCode(set_display_emulation_for_swctrl(args, output));
}

unsigned char KybWmiMethods::SetQeldSwControlMode(g_wmi_args_t* args, wmi_output_t* output) {
    if (!blocksGiven(args, output, "604")) return kFailure;
    return exitCode(set_qeld_sw_control_mode(args, output));
}

// As with the other result-only methods, a null args is not refused here.
unsigned char KybWmiMethods::QueryLedGroupAttribute(g_wmi_args_t* args, wmi_output_t* output) {
    if (!resultGiven(output, "101")) return kFailure;
    return exitCode(query_ledgroup_attribute(args, output));
}

// The caller's args are ignored: what gets written is the process's LED block, so it has to be
// filled in before this call.
unsigned char KybWmiMethods::UpdateLedGroupAttribute(g_wmi_args_t*, wmi_output_t* output) {
    if (!resultGiven(output, "102")) return kFailure;
    // A local copy keeps the bytes in place until the library call returns.
    const LEDData::Bytes block = LEDData::getInst()->getLEDBytes();
    return exitCode(update_ledgroup_attribute(block.data(), output));
}

// Nothing in this class opens the device again afterwards; only the constructor does that.
void KybWmiMethods::closeWMI() {
    close_wmi_device();
    qInfo("Wmi Device Closed Successfully");
}

// Runs the reader on every call and caches nothing. Output "KYBM1023" gives "KYBM1"; empty output
// gives an empty code, which matches no row.
std::string KybWmiMethods::readBoardCode() const { return kybwmi::boardCodeFromOutput(biosVersion_()); }

// The code is read before the selector is looked at, so even selector 3 and unknown selectors cost
// one run of the reader.
bool KybWmiMethods::CheckPlatformCapabilityWithBoardID(int selector) {
    const std::string code = readBoardCode();
    switch (selector) {
        case 0:
            return IsPlatformSupported(code);
        case 1:
            return IsPlayerFailoverSupported(code);
        case 2:
            return IsHardwareLEDSupported(code);
        case 3:
            return true;  // every board offers server monitoring
        case 4:
            return IsAdvanceSettingSupported(code);
        case 5:
            return IsAlwaysWatchdogEnableSupported(code);
        default:
            return false;
    }
}

// A board without a row gets 0, the same answer as a known board with the platform's watchdog
// device; KYBE1 is the one row that yields 1.
int KybWmiMethods::GetPlatformWdtDriverTypeWithBoardID() {
    const std::string code = readBoardCode();
    const KybBoardRow* row = findKybBoard(code);
    if (row && row->ecWatchdog) {
        qInfo("Hardware Watchdodg is Tesk EC. Current Platform - %s", code.c_str());
        return 1;
    }
    qInfo("Hardware Watchdodg is KYBWDT. Current Platform - %s", code.c_str());
    return 0;
}

bool KybWmiMethods::IsPlatformSupported(const std::string& code) {
    if (findKybBoard(code)) {
        qInfo("Platfrom is supported. Current Platform - %s", code.c_str());
        return true;
    }
    qInfo("Platfrom is Not supported. Current Platform - %s", code.c_str());
    return false;
}

// A refusal is not logged here, only a yes.
bool KybWmiMethods::IsHardwareLEDSupported(const std::string& code) {
    const KybBoardRow* row = findKybBoard(code);
    if (!row || !row->hardwareLed) return false;
    qInfo("Hardware LED is supported. Current Platform - %s", code.c_str());
    return true;
}

bool KybWmiMethods::IsAdvanceSettingSupported(const std::string& code) {
    const KybBoardRow* row = findKybBoard(code);
    // A board that is not in the table (an unreadable BIOS version included)
    // offers nothing.
    if (!row || !row->advancedSettings) {
        qInfo("AdvanceSetting is NOT supported. Current Platform - %s", code.c_str());
        return false;
    }
    return true;
}

// True for KYBA1, for example, and false for KYBM1. The table check makes this the opposite of the
// advanced-settings answer for every listed board, while an unlisted board gets false from both.
bool KybWmiMethods::IsAlwaysWatchdogEnableSupported(const std::string& code) {
    const KybBoardRow* row = findKybBoard(code);
    if (!row || !row->alwaysEnabledWdt) return false;
    qInfo("ALWAYS ENABLE WDT is Enable. Current Platform - %s", code.c_str());
    return true;
}

// Goes from cheap to costly: the table, then the stored list, and the WMI driver only for a board
// whose row demands two ports. The list is not fetched when the board has no row.
bool KybWmiMethods::IsPlayerFailoverSupported(const std::string& code) {
    const KybBoardRow* row = findKybBoard(code);
    // A board outside the table offers nothing, even if the file lists it
    // (an empty entry and an unreadable BIOS version meet there).
    if (!row || !failoverList_().contains(QString::fromStdString(code))) {
        qInfo("PlayerFailover is not supported. Current Platform -%s", code.c_str());
        return false;
    }
    // Boards without the two-port condition are done here, so their answer does not depend on the
    // WMI device.
    if (!row->failoverNeedsTwoPorts) {
        qInfo("PlayerFailover is supported. Current Platform -%s", code.c_str());
        return true;
    }
    g_wmi_args_t args{{1, 0, 0, 0}};
    wmi_output_t output{};
    // If the port count cannot be read, failover is not offered.
    if (SystemHdmiProperty(&args, &output) != kSuccess) return false;
    // Byte 1 of the result is taken as the number of HDMI ports: 1 refuses failover, 2 or more
    // allows it.
    const int ports = output.out[1];
    qInfo("Current Platform %s, hdmiPortNum %d", code.c_str(), ports);
    if (ports < 2) {
        qInfo("PlayerFailover is not supported. Current Platform %s, hdmiPortNum %d", code.c_str(), ports);
        return false;
    }
    qInfo("PlayerFailover is supported. Current Platform -%s", code.c_str());
    return true;
}
