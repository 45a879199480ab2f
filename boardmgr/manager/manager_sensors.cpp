// Sensors: temperature 1..21, fan 1..6, voltage 1..15. An id outside its
// range gives -2 with the reading set to 0.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"

namespace {

template <class T>
int outOfRange(T* value) {
    if (value) *value = 0;
    return -2;
}

bool anyNull(const void* a, const void* b, const void* c, const void* d) { return !a || !b || !c || !d; }

}  // namespace

int TeskCHwIoManager::HwmGetTemperature(int sensor, float* value) {
    if (!isModelSupported()) return -2;
    if (sensor < 1 || sensor > 21) return outOfRange(value);
    return mAdapter->HwmGetTemperature(sensor, value);
}

int TeskCHwIoManager::HwmGetFanSpeed(int sensor, int* rpm) {
    if (!isModelSupported()) return -2;
    if (sensor < 1 || sensor > 6) return outOfRange(rpm);
    return mAdapter->HwmGetFanSpeed(sensor, rpm);
}

int TeskCHwIoManager::HwmGetVoltage(int sensor, float* value) {
    if (!isModelSupported()) return -2;
    if (sensor < 1 || sensor > 15) return outOfRange(value);
    return mAdapter->HwmGetVoltage(sensor, value);
}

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
    if (!isModelSupported()) return -2;
    if (anyNull(idList, nameList, idListLength, nameListLength)) return -1;
    return mAdapter->HwmGetSupportedVoltageGroup(idList, nameList, idListLength, nameListLength);
}
