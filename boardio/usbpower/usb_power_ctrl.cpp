/*
 * Chooses the hardware family for each switching or state call from ioType, and answers port
 * questions from the map shared by both families. Methods that need the map load it on first use,
 * while gIsPortConnectorChecked is false. Results are 1 for success and 0 for bad arguments or
 * failure, with -2 for a switch or model that is not supported and -3 for a text buffer that is
 * too small.
 */
#include "usb_power_ctrl.h"

#include "config/log.h"
#include "ec_usb_power_ctrl.h"
#include "sio_usb_power_ctrl.h"
#include "usb_port_map.h"

namespace boardio {
namespace {

constexpr const char* kTag = "UsbPowerCtrl.cpp";

// Keeps switchNr inside gUsbPortInSwitch, whose ten lists are indexed with it unchecked
// afterwards.
bool validSwitch(int switchNr) { return switchNr >= 0 && switchNr <= 9; }

}  // namespace

int UsbPowerCtrl::EnableUsbPowerSingle(int switchNr, bool isEnable, uint8_t ioType, int modelType) {
    Log_Info(kTag, "%s - switchNr = %d, isEnable = %s, ioType = %d, modelType = %d", __func__, switchNr,
             isEnable ? "TRUE" : "FALSE", ioType, modelType);
    if (!validSwitch(switchNr)) return 0;
    if (ioType && modelType > 0) {
        // The supported switches of these boards are the ones the firmware
        // names ports for (GetSupportedSwitchBitMap); no other is switched.
        if (!gIsPortConnectorChecked) GetWmiPortConnectorInfoForUsbPower();
        // If the map could not be learned, the lists are still empty and the answer is -2 as well.
        // The flag then stays false, so the next call runs the lookup again.
        if (gUsbPortInSwitch[switchNr].empty()) {
            Log_Info(kTag, "%s - switch %d has no USB port on this board", __func__, switchNr);
            return -2;
        }
    }
    return ioType ? EcUsbPowerCtrl::EnableUsbPowerSingle(switchNr, isEnable, modelType)
                  : SioUsbPowerCtrl::EnableUsbPowerSingle(switchNr, isEnable, modelType);
}

// Bit i of both words stands for switch i: supportSW selects, states gives the wanted power.
// Unlike the single call, this one does not consult the port map, so the caller's mask goes on
// unfiltered.
int UsbPowerCtrl::EnableUsbPowerGroup(uint16_t supportSW, uint16_t states, uint8_t ioType, int modelType) {
    Log_Info(kTag, "%s - supportSW = %x, byte = %x, ioType = %d, modelType = %d", __func__, supportSW, states, ioType,
             modelType);
    return ioType ? EcUsbPowerCtrl::EnableUsbPowerGroup(supportSW, states, modelType)
                  : SioUsbPowerCtrl::EnableUsbPowerGroup(supportSW, states, modelType);
}

// Reading needs no port behind the switch: the map is not consulted, and a switch that
// EnableUsbPowerSingle answers with -2 is still passed on here.
int UsbPowerCtrl::GetUsbPowerStatusSingle(int switchNr, bool* isEnable, uint8_t ioType, int modelType) {
    Log_Info(kTag, "%s - switchNr = %d, ioType = %d, modelType = %d", __func__, switchNr, ioType, modelType);
    if (!validSwitch(switchNr)) return 0;
    return ioType ? EcUsbPowerCtrl::GetUsbPowerStatusSingle(switchNr, isEnable, modelType)
                  : SioUsbPowerCtrl::GetUsbPowerStatusSingle(switchNr, isEnable, modelType);
}

int UsbPowerCtrl::GetUsbPowerStatusGroup(uint16_t supportSW, uint16_t* states, uint8_t ioType, int modelType) {
    Log_Info(kTag, "%s - supportSW = %x, ioType = %d, modelType = %d", __func__, supportSW, ioType, modelType);
    if (!states) {
        Log_Error(kTag, "%s - Invalid output variable", __func__);
        return 0;
    }
    return ioType ? EcUsbPowerCtrl::GetUsbPowerStatusGroup(supportSW, states, modelType)
                  : SioUsbPowerCtrl::GetUsbPowerStatusGroup(supportSW, states, modelType);
}

// Builds the mask for embedded-controller boards from the port map: ports behind switches 0 and 2
// give 0x05. No ports give 0, still with result 1. Super I/O boards get a fixed mask instead.
int UsbPowerCtrl::GetSupportedSwitchBitMap(uint16_t* supportSW, uint8_t ioType, int modelType) {
    Log_Debug(kTag, "Enter GetSupportedSwitchBitMap ioType = %d, modelType = %d", ioType, modelType);
    if (!supportSW) {
        Log_Error(kTag, "%s, INVALID output byte buffer", __func__);
        return 0;
    }
    if (!gIsPortConnectorChecked) GetWmiPortConnectorInfoForUsbPower();
    *supportSW = 0;
    if (ioType) {
        // Embedded-controller boards: the switches the firmware names ports for.
        for (int sw = 0; sw < kUsbSwitchCount; ++sw)
            if (!gUsbPortInSwitch[sw].empty()) *supportSW = static_cast<uint16_t>(*supportSW | (1u << sw));
        return 1;
    }
    // The output word was already set to 0 above, so a caller that gets -2 sees an empty mask. For
    // model type 5 the mask 0x7F covers switches 0 to 6.
    if (modelType != 5) return -2;
    *supportSW = 0x7F;
    return 1;
}

// Joins the port names with commas, rewriting the buffer after each name that fits. Ports "USB1"
// and "USB2" need 10 bytes with the terminator; given 8, the call returns -3 and the buffer holds
// "USB1".
int UsbPowerCtrl::GetUsbPowerAvailableUsbPort(int switchNr, char* buffer, int bufferSize) {
    Log_Info(kTag, "%s - switchNr = %d, bufSize = %d", __func__, switchNr, bufferSize);
    if (!buffer) {
        Log_Info(kTag, "%s - Invalid buffer to get string", __func__);
        return 0;
    }
    if (!validSwitch(switchNr)) {
        Log_Info(kTag, "%s - Invalid switch number", __func__);
        return 0;
    }
    if (!gIsPortConnectorChecked) GetWmiPortConnectorInfoForUsbPower();
    const auto& ports = gUsbPortInSwitch[switchNr];
    if (ports.empty()) {
        Log_Info(kTag, "%s - No available USB Port for Switch %d", __func__, switchNr);
        return 0;
    }
    // Nothing can be written into a buffer without room for its terminator.
    if (bufferSize <= 0) return -3;
    // Ends the string before the first name is tried, so a -3 on that name leaves an empty string
    // rather than old contents.
    buffer[0] = '\0';
    std::string text;
    for (const auto& port : ports) {
        std::string next = text.empty() ? port : text + "," + port;
        // The text and its terminator must fit the buffer.
        if (next.size() + 1 > static_cast<size_t>(bufferSize)) return -3;
        Log_Info(kTag, "USB Power Switch %d has usb port [%s]", switchNr, port.c_str());
        text = next;
        // std::string::copy writes no terminator, so the next line has to add it. The size test
        // above reserved that byte.
        text.copy(buffer, text.size());
        buffer[text.size()] = '\0';
    }
    return 1;
}

// Searches the lists in ascending switch order for an exact, case-sensitive match. A port listed
// behind two switches yields the lower number; without a match *switchNr keeps its value and the
// result is 0.
int UsbPowerCtrl::GetUsbPowerCorrespondingSwitch(const char* portName, int* switchNr) {
    Log_Debug(kTag, "Enter %s - strUsbPortName = %s", __func__, portName ? portName : "(null)");
    if (!portName || !switchNr) return 0;
    if (!gIsPortConnectorChecked) GetWmiPortConnectorInfoForUsbPower();
    for (int sw = 0; sw < kUsbSwitchCount; ++sw) {
        for (const auto& port : gUsbPortInSwitch[sw]) {
            if (port == portName) {
                *switchNr = sw;
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace boardio
