// Sensors: temperature 1..21, fan 1..6, voltage 1..15. A null output gives
// -1; an id outside its range gives -2 with the reading set to 0.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"

namespace {

using arg_checks::anyNull;

// A template because temperature and voltage are floats while fan speed is an int. It writes
// through the pointer, so callers must have ruled out null first.
template <class T>
int outOfRange(T* value) {
    *value = 0;
    return -2;
}

}  // namespace

// Sensor 22 sets the reading to 0 and gives -2. An unsupported model also gives -2 but leaves the
// reading untouched, so the 0 cannot be relied on for every -2.
int TeskCHwIoManager::HwmGetTemperature(int sensor, float* value) {
    if (!isModelSupported()) return -2;
    if (anyNull(value)) return -1;
    // Must stay below the null check, since outOfRange writes to value.
    if (sensor < 1 || sensor > 21) return outOfRange(value);
    return mAdapter->HwmGetTemperature(sensor, value);
}

int TeskCHwIoManager::HwmGetFanSpeed(int sensor, int* rpm) {
    if (!isModelSupported()) return -2;
    if (anyNull(rpm)) return -1;
    // Ids count from 1, so 0 is refused just as 7 is.
    if (sensor < 1 || sensor > 6) return outOfRange(rpm);
    return mAdapter->HwmGetFanSpeed(sensor, rpm);
}

int TeskCHwIoManager::HwmGetVoltage(int sensor, float* value) {
    if (!isModelSupported()) return -2;
    if (anyNull(value)) return -1;
    if (sensor < 1 || sensor > 15) return outOfRange(value);
    return mAdapter->HwmGetVoltage(sensor, value);
}

// The two lists and their two lengths are all required. The lengths are pointers and only tested
// for null here; their values are left to the adapter.
int TeskCHwIoManager::HwmGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                      unsigned int* nameListLength) {
    if (!isModelSupported()) return -2;
    if (anyNull(idList, nameList, idListLength, nameListLength)) return -1;
    return mAdapter->HwmGetSupportedTemperatureGroup(idList, nameList, idListLength, nameListLength);
}

int TeskCHwIoManager::HwmGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                   unsigned int* nameListLength) {
    if (!isModelSupported()) return -2;
    if (anyNull(idList, nameList, idListLength, nameListLength)) return -1;
    return mAdapter->HwmGetSupportedFanSpeedGroup(idList, nameList, idListLength, nameListLength);
}

int TeskCHwIoManager::HwmGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                  unsigned int* nameListLength) {
    // The same order of checks as in the other two group calls, so the model decides before the
    // pointers do.
    if (!isModelSupported()) return -2;
    if (anyNull(idList, nameList, idListLength, nameListLength)) return -1;
    return mAdapter->HwmGetSupportedVoltageGroup(idList, nameList, idListLength, nameListLength);
}
