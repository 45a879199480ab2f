// Sensors: slots 1 to 3, and the Kyb-EC sensor groups (slots 49 to 51).
#include "core/exports_common.h"

using namespace boardio;

// The pointer is tested inside the callback, so this -1 arises only when withBackEnd runs it, and
// the slot is not entered from here with a null degrees. sensorId goes on unchecked.
BOARDIO_API int HwmGetTemperature(int sensorId, float* degrees) {
    return withBackEnd(
        [&](IoController&, IoControlBase& io) { return anyNull(degrees) ? -1 : io.GetTemperature(sensorId, degrees); });
}

BOARDIO_API int HwmGetFanSpeed(int sensorId, int* rpm) {
    return withBackEnd(
        [&](IoController&, IoControlBase& io) { return anyNull(rpm) ? -1 : io.GetFanSpeed(sensorId, rpm); });
}

// Only volts is checked here. sensorId and both resistor values reach the slot as given, zero
// included, so range checks belong to the back-end.
BOARDIO_API int HwmGetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return anyNull(volts) ? -1 : io.GetVoltage(sensorId, resistor1, resistor2, volts);
    });
}

namespace {

using GroupSlot = int (IoControlBase::*)(char*, char*, unsigned int*, unsigned int*);

// Takes the slot as a member pointer so that the three group exports share one set of checks and
// cannot drift apart in their result codes.
int sensorGroup(GroupSlot slot, char* idList, char* nameList, unsigned int* idListLength,
                unsigned int* nameListLength) {
    return withBackEnd([&](IoController& controller, IoControlBase& io) {
        // The controller type is tested before the pointers: on any other type even a call with
        // null pointers gets -2, not -1.
        if (controller.ioType() != KYB_EC) return -2;
        if (anyNull(idList, nameList, idListLength, nameListLength)) return -1;
        // A call through a pointer to a virtual member still dispatches on the object's real type,
        // so the active back-end's override runs although the exports name IoControlBase.
        return (io.*slot)(idList, nameList, idListLength, nameListLength);
    });
}

}  // namespace

BOARDIO_API int TeskIoGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                   unsigned int* nameListLength) {
    return sensorGroup(&IoControlBase::GetSupportedTemperatureGroup, idList, nameList, idListLength, nameListLength);
}

BOARDIO_API int TeskIoGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                unsigned int* nameListLength) {
    return sensorGroup(&IoControlBase::GetSupportedFanSpeedGroup, idList, nameList, idListLength, nameListLength);
}

BOARDIO_API int TeskIoGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idListLength,
                                               unsigned int* nameListLength) {
    return sensorGroup(&IoControlBase::GetSupportedVoltageGroup, idList, nameList, idListLength, nameListLength);
}
