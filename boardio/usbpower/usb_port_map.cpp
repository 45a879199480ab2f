/*
 * Runs dmidecode, reduces its connector records to a flat list of designators and sorts the port
 * names into one list per power switch. The lists and the checked flag are globals for the whole
 * process. Code that needs the lists tests the flag first and calls
 * GetWmiPortConnectorInfoForUsbPower while it is still false.
 */
#include "usb_port_map.h"

#include <sstream>

#include "config/log.h"
#include "platform/host.h"
#include "usb_power_ctrl.h"

namespace boardio {

std::array<std::vector<std::string>, kUsbSwitchCount> gUsbPortInSwitch;
bool gIsPortConnectorChecked = false;
std::map<std::string, bool> gUsbPortStatus;

namespace {
constexpr const char* kTag = "UsbPowerCtrl.cpp";
}  // namespace

namespace usbports {

// Collects values until a "Port Type" line closes the record. Internal "USB1", external "SwNr-1"
// and type "USB" append "SwNr-1", then "USB1".
std::vector<std::string> parseConnectorItems(const std::string& output) {
    std::vector<std::string> result;
    std::vector<std::string> values;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        bool internal = line.find("Internal Reference Designator") != std::string::npos;
        bool external = !internal && line.find("External Reference Designator") != std::string::npos;
        bool portType = !internal && !external && line.find("Port Type") != std::string::npos;
        if (!internal && !external && !portType) continue;
        // The value starts two characters after the first colon (": ").
        size_t colon = line.find(':');
        // The bound keeps substr from throwing on a line that ends at its colon; such a line
        // yields an empty value and still holds its position.
        values.push_back(colon != std::string::npos && colon + 2 <= line.size() ? line.substr(colon + 2) : "");
        if (!portType) continue;
        // Positions carry the meaning here: 0 internal, 1 external, 2 type. A record with fewer
        // than three values is dropped.
        if (values.size() >= 3 && values[2] == "USB") {
            result.push_back(values[1]);
            result.push_back(values[0]);
        }
        // Cleared for non-USB records too, or their designators would shift the positions in the
        // next record.
        values.clear();
    }
    return result;
}

std::array<std::vector<std::string>, kUsbSwitchCount> portsBySwitch(const std::vector<std::string>& items) {
    std::array<std::vector<std::string>, kUsbSwitchCount> lists;
    // Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        for (int k = 1; k <= kUsbSwitchCount; ++k) {
            // The whole string must match, so "SwNr-10" does not also land in the list of
            // "SwNr-1".
            if (items[i] == "SwNr-" + std::to_string(k)) lists[k - 1].push_back(items[i + 1]);
        }
    }
    return lists;
}

void resetForTest() {
    for (auto& list : gUsbPortInSwitch) list.clear();
    gIsPortConnectorChecked = false;
    gUsbPortStatus.clear();
}

}  // namespace usbports

int UsbPowerCtrl::WmiGetPortConnectorItem(std::vector<std::string>* items) {
    Log_Debug(kTag, "Enter WmiGetPortConnectorItem");
    // Run from an argument vector: nothing here passes through a shell.
    platform::RunResult r = platform::run({"dmidecode", "--type", "connector"});
    // Only a command that did not start is a failure; output without USB connectors gives an empty
    // list and 1.
    if (!r.started) return 0;
    *items = usbports::parseConnectorItems(r.output);
    return 1;
}

int UsbPowerCtrl::GetWmiPortConnectorInfoForUsbPower() {
    Log_Debug(kTag, "Enter GetWmiPortConnectorInfo");
    std::vector<std::string> items;
    if (WmiGetPortConnectorItem(&items) != 1) return 0;  // not learned: the next use tries again
    gUsbPortInSwitch = usbports::portsBySwitch(items);
    for (int sw = 0; sw < kUsbSwitchCount; ++sw) {
        for (size_t i = 0; i < gUsbPortInSwitch[sw].size(); ++i)
            Log_Debug(kTag, "%s gUsbPortInSwitch[%d][%d] = %s", __func__, sw, static_cast<int>(i),
                      gUsbPortInSwitch[sw][i].c_str());
    }
    // Set even when all lists came out empty, so a board without such records does not run
    // dmidecode again.
    gIsPortConnectorChecked = true;
    return 1;
}

}  // namespace boardio
