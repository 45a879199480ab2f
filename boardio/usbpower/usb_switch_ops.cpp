/*
 * Carries out the switch operations for both families through the driver's sysfs attributes. Each
 * call checks its arguments, gets the layout masks for the model type, finds the driver folder and
 * then writes or reads the permitted switches. Nothing is kept between calls, so the folder is
 * searched for each time. The family decides the log tag, the layout and, in some failures,
 * whether the result is 0 or -2.
 */
#include "usb_switch_ops.h"

#include "config/log.h"
#include "core/sysfs_helpers.h"
#include "usb_switch_node.h"

namespace boardio::usbswitch {
namespace {

const char* tagOf(UsbFamily family) { return family == UsbFamily::Ec ? "EcUsbPowerCtrl.cpp" : "SioUsbPowerCtrl.cpp"; }

bool validSwitch(int switchNr) { return switchNr >= 0 && switchNr <= 9; }

// Result of a model type the Super I/O family does not know.
constexpr int kNotSupported = -2;

// Checks a switch against the layout's single-operation set; logs the
// "Unsupport" line where the family does.
bool acceptsSingle(UsbFamily family, const UsbSwitchLayout& layout, int switchNr, int modelType, bool stateRead,
                   const char* function) {
    if (layout.single & switchBit(switchNr)) return true;
    // The embedded-controller family logs each refusal except switch 0 under model type 4. Super
    // I/O logs only refused state reads: switch 8 has bit 0x100, outside 0x7F, so statusSingle
    // logs it while enableSingle refuses it without a line.
    bool line = family == UsbFamily::Ec ? !(modelType == 4 && switchNr == 0) : stateRead && switchNr >= 7;
    if (line) Log_Info(tagOf(family), "%s - Unsupport SwitchNr, SwitchNr = 0x%x", function, switchNr);
    return false;
}

}  // namespace

int enableSingle(UsbFamily family, int switchNr, bool on, int modelType) {
    static constexpr const char* fn = "EnableUsbPowerSingle";
    const char* tag = tagOf(family);
    Log_Info(tag, "%s - switchNr = %d, isEnable = %s, modelType = %d", fn, switchNr, on ? "TRUE" : "FALSE", modelType);
    // The range check has to precede acceptsSingle, because switchBit shifts by switchNr and a
    // negative shift is undefined.
    if (!validSwitch(switchNr) || modelType <= 0) return 0;
    auto layout = usbSwitchLayout(family, modelType);
    // Reached only for Super I/O, since the embedded-controller table has a default layout for
    // other model types.
    if (!layout) return kNotSupported;
    if (!acceptsSingle(family, *layout, switchNr, modelType, false, fn)) return 0;
    char dir[usbnode::kDirSize] = {};
    if (usbnode::findSwitchDir(dir) != 0) {
        Log_Debug(tag, "%s - Failed to execute findNodeByPattern", fn);
        // For Super I/O a missing driver folder counts as not supported; enableGroup and
        // statusSingle return 0 for both families in that case.
        return family == UsbFamily::Ec ? 0 : kNotSupported;
    }
    Log_Debug(tag, "sysNodeName = %s/%s", dir, usbnode::attributeName(switchNr).c_str());
    if (usbnode::writeSwitch(dir, switchNr, on) != 0) {
        Log_Error(tag, "%s - Failed to execute SetOemGpoHigh0007Byte, data = 0x%x", fn, switchNr);
        return 0;
    }
    return 1;
}

int enableGroup(UsbFamily family, uint16_t mask, uint16_t states, int modelType) {
    static constexpr const char* fn = "EnableUsbPowerGroup";
    const char* tag = tagOf(family);
    Log_Info(tag, "%s - supportSW = %x, byte = %x, modelType = %d", fn, mask, states, modelType);
    if (modelType <= 0) return 0;
    auto layout = usbSwitchLayout(family, modelType);
    if (!layout) return kNotSupported;
    char dir[usbnode::kDirSize] = {};
    if (usbnode::findSwitchDir(dir) != 0) {
        Log_Debug(tag, "%s - Failed to findNodeByPattern", fn);
        return 0;
    }
    // Writes only switches that are in both the layout and the mask. With layout 0xFF, mask 0x103
    // and states 0x001, switch 0 is turned on, switch 1 is turned off and switch 8 is skipped as
    // outside the layout.
    for (int sw = 0; sw <= 9; ++sw) {
        // A switch outside the mask is left as it is, whatever the layout.
        if (!(layout->groupWrite & mask & switchBit(sw))) continue;
        // The driver needs a pause between switches.
        delayMilliSeconds(10);
        Log_Debug(tag, "sysNodeName = %s/%s", dir, usbnode::attributeName(sw).c_str());
        // The first failure ends the walk; later switches stay as they were.
        if (usbnode::writeSwitch(dir, sw, (states & switchBit(sw)) != 0) != 0) return 0;
    }
    // Also reached when mask and layout share no switch; nothing was written then.
    return 1;
}

int statusSingle(UsbFamily family, int switchNr, bool* on, int modelType) {
    static constexpr const char* fn = "GetUsbPowerStatusSingle";
    const char* tag = tagOf(family);
    Log_Info(tag, "%s - switchNr = %d, modelType = %d", fn, switchNr, modelType);
    if (!on || !validSwitch(switchNr) || modelType <= 0) return 0;
    auto layout = usbSwitchLayout(family, modelType);
    if (!layout) return kNotSupported;
    if (!acceptsSingle(family, *layout, switchNr, modelType, true, fn)) return 0;
    char dir[usbnode::kDirSize] = {};
    if (usbnode::findSwitchDir(dir) != 0) {
        Log_Debug(tag, "%s - Failed to execute findNodeByPattern", fn);
        return 0;
    }
    Log_Debug(tag, "sysNodeName path %s/%s", dir, usbnode::attributeName(switchNr).c_str());
    int value = usbnode::readSwitch(dir, switchNr);
    // An unreadable attribute returns before the assignment, so *on changes only together with a
    // result of 1.
    if (value < 0) return 0;
    *on = value == 1;
    return 1;
}

// Collects the state of the requested switches into one word. The folder is searched before the
// model type is looked up, so an embedded-controller board without the driver gets 0 and a Super
// I/O board gets -2, whatever its positive model type.
int statusGroup(UsbFamily family, uint16_t mask, uint16_t* states, int modelType) {
    static constexpr const char* fn = "GetUsbPowerStatusGroup";
    const char* tag = tagOf(family);
    if (!states) {
        Log_Error(tag, "%s - Invalid output variable", fn);
        return 0;
    }
    if (modelType <= 0) return 0;
    char dir[usbnode::kDirSize] = {};
    int found = usbnode::findSwitchDir(dir);
    if (found != 0) {
        Log_Debug(tag, "%s Failed to execute findNodeByPattern ret = %d", fn, found);
        return family == UsbFamily::Ec ? 0 : kNotSupported;
    }
    auto layout = usbSwitchLayout(family, modelType);
    if (!layout) return kNotSupported;
    // The caller's word changes only when every switch asked for was read.
    uint16_t read = 0;
    // With layout 0x7F, mask 0x85, switch 0 on and switch 2 off, the word becomes 0x01. Switch 7
    // is outside the layout and is not read, so a 0 bit can mean off, not requested or not in the
    // layout.
    for (int sw = 0; sw <= 9; ++sw) {
        if (!(layout->groupState & switchBit(sw)) || !(mask & switchBit(sw))) continue;
        int value = usbnode::readSwitch(dir, sw);
        if (value < 0) return 0;
        if (value == 1) read = static_cast<uint16_t>(read | switchBit(sw));
    }
    *states = read;
    return 1;
}

}  // namespace boardio::usbswitch
