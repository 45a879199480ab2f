// Sensors and the sensor lists (the lists under shorter names than the
// manager's).
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

// Temperature and voltage come back as float, fan speed as a whole number; the return value
// carries only the result code, never the reading.
int _HwmGetTemperature(void* handle, int sensor, float* value) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.HwmGetTemperature(sensor, value); });
}

int _HwmGetFanSpeed(void* handle, int sensor, int* rpm) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.HwmGetFanSpeed(sensor, rpm); });
}

int _HwmGetVoltage(void* handle, int sensor, float* value) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.HwmGetVoltage(sensor, value); });
}

// Each list has its own length, which goes in as the size of that buffer and comes back changed.
// Set both before every call, since a value left from an earlier call would be taken as the buffer
// size. A buffer that is too small gives -4.
int _GetSupportedVoltageGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                              unsigned int* nameListLength) {
    // Failures are logged under the shorter name of this function, not under the manager's `Hwm`
    // name called below.
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.HwmGetSupportedVoltageGroup(idList, nameList, idListLength, nameListLength);
    });
}

int _GetSupportedTemperatureGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                                  unsigned int* nameListLength) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.HwmGetSupportedTemperatureGroup(idList, nameList, idListLength, nameListLength);
    });
}

int _GetSupportedFanSpeedGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                               unsigned int* nameListLength) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.HwmGetSupportedFanSpeedGroup(idList, nameList, idListLength, nameListLength);
    });
}
