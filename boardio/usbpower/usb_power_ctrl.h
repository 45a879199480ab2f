// USB power switches: switching and state go to the family the back-end
// names (ioType non-zero: embedded controller, 0: Super I/O); the port map
// and port status queries are the same for every board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boardio {

class UsbPowerCtrl {
public:
    static int EnableUsbPowerSingle(int switchNr, bool isEnable, uint8_t ioType, int modelType);
    static int EnableUsbPowerGroup(uint16_t supportSW, uint16_t states, uint8_t ioType, int modelType);
    static int GetUsbPowerStatusSingle(int switchNr, bool* isEnable, uint8_t ioType, int modelType);
    static int GetUsbPowerStatusGroup(uint16_t supportSW, uint16_t* states, uint8_t ioType, int modelType);
    static int GetSupportedSwitchBitMap(uint16_t* supportSW, uint8_t ioType, int modelType);

    // Comma-separated ports behind the switch; -3 when they do not fit.
    static int GetUsbPowerAvailableUsbPort(int switchNr, char* buffer, int bufferSize);
    static int GetUsbPowerCorrespondingSwitch(const char* portName, int* switchNr);
    static int IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchNr);
    static int IsAllUsbPortDisableByGroup(bool* allDisabled, uint16_t switchByte);

    static int GetAllUsbPortIsEnable();
    static int GetWmiPortConnectorInfoForUsbPower();
    static int WmiGetPortConnectorItem(std::vector<std::string>* items);
    static int CheckUsbPortIsEnable(const std::string& portName, bool* isSupport);
};

}  // namespace boardio
