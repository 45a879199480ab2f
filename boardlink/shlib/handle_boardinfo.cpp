// Board information. _IsModelSupported reports through its output; the
// group functions carry the client's sensor-list methods.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

// The result 1 says only that the query came back; the answer itself is in *supported. With a null
// handle or an exception the result is 0 and *supported keeps its old value.
int _IsModelSupported(void* handle, bool* supported) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        // Refused before anything is sent, as libboardmgr's own does.
        if (!supported) return -1;
        *supported = c.IsModelSupported();
        return 1;
    });
}

// Sensor ids count from 1 within their own table: 2 is "cpu" in kTemperatureSensors and in
// kFanSensors, but "v5v" in kVoltageSensors.
int _HwmGetTemperature(void* handle, int sensor, float* value) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.HwmGetTemperature(sensor, value); });
}

int _HwmGetFanSpeed(void* handle, int sensor, int* rpm) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.HwmGetFanSpeed(sensor, rpm); });
}

int _HwmGetVoltage(void* handle, int sensor, float* value) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.HwmGetVoltage(sensor, value); });
}

// Both buffers come before both lengths, and each pair shares one type, so a swap within a pair
// would compile unnoticed. The two group functions below keep the same order.
int _GetSupportedVoltageGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                              unsigned int* nameListLength) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.HwmGetSupportedVoltageGroup(idList, nameList, idListLength, nameListLength);
    });
}

int _GetSupportedTemperatureGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                                  unsigned int* nameListLength) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.HwmGetSupportedTemperatureGroup(idList, nameList, idListLength, nameListLength);
    });
}

int _GetSupportedFanSpeedGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                               unsigned int* nameListLength) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.HwmGetSupportedFanSpeedGroup(idList, nameList, idListLength, nameListLength);
    });
}

int _GetDeviceProductInfo(void* handle, int* product) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetDeviceProductInfo(product); });
}

int _GetGpioPinType(void* handle, int* pinType) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetGpioPinType(pinType); });
}
