// The board's map from power switches to USB port names, learned once per
// process from the firmware's port-connector records, and whether the
// firmware setup has each port enabled.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace boardio {

inline constexpr int kUsbSwitchCount = 10;

// List i holds the ports behind switch i, in the order the records name them.
extern std::array<std::vector<std::string>, kUsbSwitchCount> gUsbPortInSwitch;
extern bool gIsPortConnectorChecked;
// Port name -> enabled in the firmware setup.
extern std::map<std::string, bool> gUsbPortStatus;

namespace usbports {

// The designator pairs of the USB connectors in `dmidecode --type connector`
// output: external designator, then internal, per USB connector.
std::vector<std::string> parseConnectorItems(const std::string& output);

// Builds the ten lists from those pairs ("SwNr-k" followed by a port puts the
// port behind switch k-1).
std::array<std::vector<std::string>, kUsbSwitchCount> portsBySwitch(const std::vector<std::string>& items);

// Forgets the map and the port status, as a fresh process would have them.
void resetForTest();

}  // namespace usbports
}  // namespace boardio
