// Which USB ports the firmware setup has enabled, and whether every port
// behind a switch is disabled there.
#include "config/log.h"
#include "usb_port_enable.h"
#include "usb_port_map.h"
#include "usb_power_ctrl.h"

namespace boardio {
namespace {
constexpr const char* kTag = "UsbPowerCtrl.cpp";
}  // namespace

int UsbPowerCtrl::CheckUsbPortIsEnable(const std::string& portName, bool* isSupport) {
    Log_Debug(kTag, "Enter CheckUsbPortIsEnable");
    bool enabled = false;
    // On failure *isSupport keeps the caller's value, and the 0 tells GetAllUsbPortIsEnable not to
    // store an answer.
    if (readUsbPortEnable(portName, &enabled) != 1) return 0;
    *isSupport = enabled;
    Log_Debug(kTag, "%s is successful, *isSupport = %d", __func__, enabled ? 1 : 0);
    return 1;
}

// Fills gUsbPortStatus for the ports of all switches, learning the port map first if needed. The
// result is 0 only when no switch has a port; options that could not be read do not change the 1.
int UsbPowerCtrl::GetAllUsbPortIsEnable() {
    Log_Debug(kTag, "Enter GetAllUsbPortIsEnable");
    if (!gIsPortConnectorChecked) GetWmiPortConnectorInfoForUsbPower();
    bool anyPort = false;
    for (const auto& list : gUsbPortInSwitch) anyPort = anyPort || !list.empty();
    if (!anyPort) {
        Log_Error(kTag, "%s, No any supported Switch", __func__);
        return 0;
    }
    // An answer is kept for the process; a port whose option could not be
    // read has none (it counts as disabled) and is asked again at the next use.
    for (const auto& list : gUsbPortInSwitch) {
        for (const auto& port : list) {
            if (gUsbPortStatus.count(port)) continue;  // a port behind two switches keeps its first answer
            bool enabled = false;
            if (CheckUsbPortIsEnable(port, &enabled) == 1) gUsbPortStatus.emplace(port, enabled);
        }
    }
    return 1;
}

// Looks for one enabled port behind the switch and stops at the first. A switch without ports
// therefore reports all disabled, with result 1.
int UsbPowerCtrl::IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchNr) {
    Log_Debug(kTag, "%s - *switchNr = %d", __func__, switchNr);
    // Must come before the lookup below, because switchNr indexes the ten-entry array directly.
    if (switchNr < 0 || switchNr > 9) {
        Log_Error(kTag, "%s - Invalid switch number", __func__);
        return 0;
    }
    if (!allDisabled) {
        Log_Error(kTag, "%s - Invalid output variable", __func__);
        return 0;
    }
    // The result can be ignored: 0 means that every list is empty, and the loop below then ends at
    // once with all disabled. Ports already answered are not read again, so repeated calls mainly
    // cost map lookups.
    GetAllUsbPortIsEnable();
    const auto& ports = gUsbPortInSwitch[switchNr];
    for (size_t i = 0; i < ports.size(); ++i) {
        Log_Debug(kTag, "USB Power Switch %d has usb port [%s] i = %d size = %d", switchNr, ports[i].c_str(),
                  static_cast<int>(i), static_cast<int>(ports.size()));
        auto it = gUsbPortStatus.find(ports[i]);
        if (it == gUsbPortStatus.end()) continue;
        Log_Debug(kTag, "USB Port :%s is %s", ports[i].c_str(), it->second ? "ENABLE" : "DISABLE");
        if (it->second) {
            *allDisabled = false;
            return 1;
        }
    }
    *allDisabled = true;
    return 1;
}

// Applies the single-switch check to each set bit, lowest first, and ends at the first switch with
// an enabled port. With switchByte 0x05 it asks switches 0 and 2; if switch 0 has an enabled port,
// switch 2 is not looked at. Bits 10 to 15 are ignored, and a mask of 0 reports all disabled.
int UsbPowerCtrl::IsAllUsbPortDisableByGroup(bool* allDisabled, uint16_t switchByte) {
    Log_Debug(kTag, "%s - switchByte = %d", __func__, switchByte);
    if (!allDisabled) {
        Log_Error(kTag, "%s - Invalid output variable", __func__);
        return 0;
    }
    for (int sw = 0; sw < kUsbSwitchCount; ++sw) {
        if (!(switchByte & (1u << sw))) continue;
        bool disabled = true;
        if (IsAllUsbPortDisableBySwitch(&disabled, sw) != 1) {
            Log_Error(kTag, "%s - Error to check USB port status for Swtich %d", __func__, sw);
            return 0;
        }
        if (!disabled) {
            *allDisabled = false;
            return 1;
        }
    }
    *allDisabled = true;
    return 1;
}

}  // namespace boardio
