// USB power switches on the stand-in.
#include "standin/recording_manager.h"

namespace conformance {

// Serves the USB power calls, by single switch or by a group's switchByte, from JSON answers.
// Inputs go to answer as an argument list under the method's name, and getters then fill their
// out-pointers from the same answer that returns(a) turns into the result. Calls without inputs
// pass Json::array(), since empty braces would make a null Json and not an empty list.
int RecordingManager::GetUsbPowerStatusBySingle(int switchNr, bool* isEnable) {
    const Json& a = answer("GetUsbPowerStatusBySingle", {switchNr});
    output(a, "isenable", isEnable);
    return returns(a);
}

int RecordingManager::GetUsbPowerStatusByGroup(unsigned int* switchByte) {
    const Json& a = answer("GetUsbPowerStatusByGroup", Json::array());
    output(a, "switchbyte", switchByte);
    return returns(a);
}

int RecordingManager::GetUsbPowerSWSupport(unsigned int* support) {
    const Json& a = answer("GetUsbPowerSWSupport", Json::array());
    output(a, "support", support);
    return returns(a);
}

int RecordingManager::SetUsbPowerBySingle(int switchNr, bool enable) {
    return returns(answer("SetUsbPowerBySingle", {switchNr, enable}));
}

int RecordingManager::SetUsbPowerByGroup(unsigned int switchByte) {
    return returns(answer("SetUsbPowerByGroup", {switchByte}));
}

int RecordingManager::RefreshUsbPowerBySingle(int switchNr, int interval) {
    return returns(answer("RefreshUsbPowerBySingle", {switchNr, interval}));
}

int RecordingManager::RefreshUsbPowerByGroup(unsigned int switchByte, int interval) {
    return returns(answer("RefreshUsbPowerByGroup", {switchByte, interval}));
}

int RecordingManager::GetUsbPowerAvailableUsbPort(int switchNr, char* nameList, int bufferSize) {
    const Json& a = answer("GetUsbPowerAvailableUsbPort", {switchNr, bufferSize});
    // The recorded arguments keep bufferSize as given, but the list is written only for a positive
    // size: the cast would turn -1 into 4294967295 and lose the bound on nameList.
    if (bufferSize > 0) listOutput(a, "usbportnamelist", nameList, static_cast<unsigned int>(bufferSize));
    return returns(a);
}

int RecordingManager::GetUsbPowerCorrespondingSwitch(char* usbPortName, int* switchNr) {
    // usbPortName must be a terminated, non-null string, because std::string reads it up to its
    // end.
    const Json& a = answer("GetUsbPowerCorrespondingSwitch", {std::string(usbPortName)});
    output(a, "switchnr", switchNr);
    return returns(a);
}

}  // namespace conformance
