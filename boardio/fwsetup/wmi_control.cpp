/*
 * Reads and writes firmware setup options by building one request element per option and running
 * it through the tool. The singleton's constructor tries the unlock before its first request; the
 * outcome is kept in wmiSupported_ and reported by isWmiSupport, but the operations do not consult
 * it. Integer options go through setOption and getOption, while byte tables are requested with
 * setDataRequest and copied out of the element once the call has returned 1.
 */
#include "fwsetup/wmi_control.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/log.h"
#include "fwsetup/setup_password.h"
#include "fwsetup/wmi_cmd.h"
#include "platform/files.h"

namespace boardio::wmicontrol {
namespace {

constexpr const char* kWmiDriverNode = "/dev/wmi_hdmi_device";
constexpr size_t kMaxValueDigits = 9;

std::string failedMessage(const char* operation) {
    return std::string(operation) + " WMI failed due to wmi cmd error.";
}

// Sends the value as decimal text beside the option name and names ErrorCode as the reply field.
// The nine characters include a minus sign, so the accepted range is -99999999 to 999999999.
int setOption(const char* operation, const char* option, int value) {
    char text[32];
    // snprintf returns the length the whole text needs: 1000000000 gives 10 and is refused below,
    // -99999999 gives 9 and passes.
    int n = std::snprintf(text, sizeof text, "%d", value);
    // The tool takes at most nine characters; a cut number would be another number.
    if (n < 0 || static_cast<size_t>(n) > kMaxValueDigits) {
        Log_Error(WMI_CTL_LOG_TAG, "%s value %d is too long", operation, value);
        return 0;
    }
    ExcuteElement e;
    SetExecuteElement(&e, "SetOptionData", "OptionName", option, "Value", text, nullptr, nullptr, "ErrorCode");
    if (ExecuteWmiCmd(1, &e) != 1) {
        Log_Error(WMI_CTL_LOG_TAG, "%s", failedMessage(operation).c_str());
        return 0;
    }
    return 1;
}

// Checks the output pointer before asking, so a null one costs no tool call. The request has no
// Value argument; Value is named last instead, as the field to read back.
int getOption(const char* operation, const char* option, int* value) {
    if (!value) {
        Log_Error(WMI_CTL_LOG_TAG, "%s get null value.", operation);
        return 0;
    }
    ExcuteElement e;
    SetExecuteElement(&e, "GetOptionData", "OptionName", option, nullptr, nullptr, nullptr, nullptr, "Value");
    if (ExecuteWmiCmd(1, &e) != 1) {
        Log_Error(WMI_CTL_LOG_TAG, "%s", failedMessage(operation).c_str());
        return 0;
    }
    *value = e.GetOutValue();
    return 1;
}

// Prepares a table request only; the caller picks the function that runs it and the byte count.
// The last name differs from getOption's, and callers fetch the result with GetOutTeskValue
// instead of GetOutValue.
void setDataRequest(ExcuteElement* e, const char* option) {
    SetExecuteElement(e, "GetOptionData", "OptionName", option, "AdditionData", "AData", nullptr, nullptr, "TeskValue");
}

// A negative size becomes 0 here, before the cast to size_t for memcpy would turn -1 into a huge
// count. The upper bound keeps the copy within kDataSize bytes of the element.
int clampSize(int size) { return std::clamp(size, 0, static_cast<int>(ParamsNameValue::kDataSize)); }

}  // namespace

// The language runs this initialisation once even when threads arrive together; the others wait
// until the constructor, with its tool call, has returned.
WmiControl& WmiControl::getInstance() {
    static WmiControl instance;
    return instance;
}

WmiControl::WmiControl() { wmiSupported_ = UnLockWMI(); }

// The driver node is tried only after the password check failed. Only whether it opens counts: the
// descriptor is closed again on return.
bool WmiControl::UnLockWMI() {
    ExcuteElement e;
    e.SetSecret(true);
    // A named string, so that the c_str() pointer given to the element stays valid until
    // ExecuteWmiCmd has returned.
    std::string password = FwSetupPassword();
    SetExecuteElement(&e, "CheckPassword", "Value", password.c_str(), nullptr, nullptr, nullptr, nullptr, "ErrorCode");
    if (ExecuteWmiCmd(1, &e) == 1) return true;
    Log_Error(WMI_CTL_LOG_TAG, "Init WMI failed due to wmi cmd error.");
    platform::UniqueFd fd(platform::open(kWmiDriverNode, O_RDWR | O_CLOEXEC));
    if (fd.valid()) return true;
    Log_Error(WMI_CTL_LOG_TAG, "Init QELD WMI failed.");
    return false;
}

bool WmiControl::isWmiSupport() {
    Log_Debug(WMI_CTL_LOG_TAG, wmiSupported_ ? "Support WMI" : "Not Support WMI");
    return wmiSupported_;
}

int WmiControl::SetRtcWakeMode(int v) { return setOption("SetRtcWakeMode", "RtcWakeMode", v); }
int WmiControl::GetRtcWakeMode(int* v) { return getOption("GetRtcWakeMode", "RtcWakeMode", v); }
int WmiControl::SetRtcWakeDay(int v) { return setOption("SetRtcWakeDay", "RtcWakeDay", v); }
int WmiControl::GetRtcWakeDay(int* v) { return getOption("GetRtcWakeDay", "RtcWakeDay", v); }
int WmiControl::SetFixedTimeDay(int v) { return setOption("SetFixedTimeDay", "FixedTimeDay", v); }
int WmiControl::GetFixedTimeDay(int* v) { return getOption("GetFixedTimeDay", "FixedTimeDay", v); }
int WmiControl::SetFixedTimeHour(int v) { return setOption("SetFixedTimeHour", "FixedTimeHour", v); }
int WmiControl::GetFixedTimeHour(int* v) { return getOption("GetFixedTimeHour", "FixedTimeHour", v); }
int WmiControl::SetFixedTimeMin(int v) { return setOption("SetFixedTimeMin", "FixedTimeMin", v); }
int WmiControl::GetFixedTimeMin(int* v) { return getOption("GetFixedTimeMin", "FixedTimeMin", v); }
int WmiControl::SetFixedTimeSec(int v) { return setOption("SetFixedTimeSec", "FixedTimeSec", v); }
int WmiControl::GetFixedTimeSec(int* v) { return getOption("GetFixedTimeSec", "FixedTimeSec", v); }

int WmiControl::SetTeskFanMode(int mode) { return setOption("SetTeskFanMode", "TESKFanMode", mode); }
int WmiControl::GetTeskFanMode(int* mode) { return getOption("GetTeskFanMode", "TESKFanMode", mode); }

int WmiControl::SetTeskFanData(const char* name, int value) {
    // Must come before the log line, which prints the name with %s.
    if (!name) return 0;
    Log_Info(WMI_CTL_LOG_TAG, "SetTeskFanData wmi %s, value %d", name, value);
    return setOption("SetTeskFanData", name, value);
}

int WmiControl::GetTeskFanData(const char* name, int* value) {
    if (!name) return 0;
    return getOption("GetTeskFanData", name, value);
}

// A size above kDataSize is cut to it, not refused, and the result is still 1. The buffer must
// hold the clamped size.
int WmiControl::GetNSMF(uint8_t* buffer, int size) {
    if (!buffer) return 0;
    size = clampSize(size);
    ExcuteElement e;
    setDataRequest(&e, "NSMF");
    if (GetNSMFWmi(1, &e, static_cast<uint8_t>(size)) != 1) {
        Log_Error(WMI_CTL_LOG_TAG, "GetNSMF WMI failed due to wmi cmd error.");
        return 0;
    }
    std::memcpy(buffer, e.GetOutTeskValue(), static_cast<size_t>(size));
    return 1;
}

int WmiControl::GetModeNSMF(uint8_t* buffer, int size, int count) {
    if (!buffer) return 0;
    // Capped at the stride so that one table cannot run into the next. With count 3 and size 120
    // the tables start at 0, 120 and 240 and the buffer needs 360 bytes; a smaller size leaves the
    // gaps between tables untouched.
    size = std::min(clampSize(size), kModeTableStride);
    const char* options[3] = {"NSMF_NM", "NSMF_SL", "NSMF_PF"};
    // Any count other than 3, also 0 or 2, reads just the first table.
    int n = count == 3 ? 3 : 1;
    ExcuteElement e[3];
    for (int i = 0; i < n; ++i) setDataRequest(&e[i], options[i]);
    // All n requests go in one call and nothing is copied unless it succeeds, so the buffer never
    // ends up with only some of the tables.
    if (GetADataWmi(n, e, static_cast<uint8_t>(size)) != 1) {
        Log_Error(WMI_CTL_LOG_TAG, "GetNSMF WMI failed due to wmi cmd error.");
        return 0;
    }
    for (int i = 0; i < n; ++i)
        std::memcpy(buffer + kModeTableStride * i, e[i].GetOutTeskValue(), static_cast<size_t>(size));
    return 1;
}

int WmiControl::GetFanCapability(uint8_t* buffer) {
    if (!buffer) return 0;
    ExcuteElement e;
    setDataRequest(&e, "Nolv_Va");
    if (GetADataWmi(1, &e, kCapabilitySize) != 1) {
        Log_Error(WMI_CTL_LOG_TAG, "GetFanCapability WMI failed due to wmi cmd error.");
        return 0;
    }
    std::memcpy(buffer, e.GetOutTeskValue(), kCapabilitySize);
    return 1;
}

int WmiControl::GetTeskExtIoSupportByVORDAN(int* value) {
    return getOption("GetTeskExtIoSupport", "LPTToGPIOMode", value);
}

int WmiControl::GetUsbPortEnableStatus(const char* portName, bool* enabled) {
    if (!portName || !enabled) return 0;
    // The port name comes from firmware data: it stays one argument word, with
    // no quoting of its own (nothing reads it as shell text).
    std::string option = std::string("USB Configuration/") + portName;
    int value = 0;
    // On success any value other than 1 reads as not enabled, still with result 1; on failure
    // *enabled keeps what it held.
    if (!getOption("GetUsbPortEnableStatus", option.c_str(), &value)) return 0;
    *enabled = value == 1;
    return 1;
}

}  // namespace boardio::wmicontrol
