// Super I/O temperature, fan and voltage readings by sensor id.
#include "sio/hw_monitor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/log.h"
#include "core/sysfs_helpers.h"

namespace boardio::HwMonitor {
namespace {

using Reader = int (*)(HWM_DATA*);

// A null result marks an id that is not served, which the caller turns into -2 before touching a
// sensor.
Reader temperatureReader(int id) {
    switch (id) {
        case 1:
            return HwMonitorGetSysTemp;
        case 2:
            return HwMonitorGetCpuTemp;
        case 101:
            return HwMonitorGetCpuTempPch;
        default:
            return nullptr;
    }
}

// Ids 1 to 6 end up at fan1_input to fan6_input in the same order.
Reader fanReader(int id) {
    switch (id) {
        case 1:
            return HwMonitorGetSysFanSpeed;
        case 2:
            return HwMonitorGetCpuFanSpeed;
        case 3:
            return HwMonitorGetSys2FanSpeed;
        case 4:
            return HwMonitorGetSys3FanSpeed;
        case 5:
            return HwMonitorGetSys4FanSpeed;
        case 6:
            return HwMonitorGetChaFanInFanSpeed;
        default:
            return nullptr;
    }
}

}  // namespace

// The reader delivers an integer and its count of decimal places, and dividing by that power of
// ten gives degrees: 45500 with exponent 3 becomes 45.5.
int HwMonitorGetTemperature(int id, float* degrees) {
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetTemperature %d", id);
    Reader reader = temperatureReader(id);
    if (!reader) return -2;
    HWM_DATA data;
    int rc = reader(&data);
    // The reader's own code is passed on, 0 for an unreadable attribute and -2 for a missing
    // device, and degrees stays unwritten.
    if (rc != 1) return rc;
    *degrees = static_cast<float>(static_cast<double>(data.value) / boardio::pow(10, data.exponent));
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetTemperature result %f", *degrees);
    return 1;
}

int HwMonitorGetFanSpeed(int id, int* rpm) {
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetFanSpeed %d", id);
    Reader reader = fanReader(id);
    if (!reader) return -2;
    HWM_DATA data;
    int rc = reader(&data);
    if (rc != 1) return rc;
    *rpm = static_cast<int>(data.value);
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetFanSpeed result %d", *rpm);
    return 1;
}

// Several types share one attribute: 2 and 6 use in4_input, 3 and 7 in5_input, 5 and 11 in1_input.
// An attribute name therefore cannot be mapped back to a type. Type 9 is not served, and name is
// untouched when the result is false.
bool transferVoltTyeToSysNodeName(int voltType, char* name) {
    const char* attribute = nullptr;
    switch (voltType) {
        case 1:
            attribute = "in0_input";
            break;  // CPU core
        case 2:
            attribute = "in4_input";
            break;  // +5 V
        case 3:
            attribute = "in5_input";
            break;  // +12 V
        case 4:
            attribute = "in3_input";
            break;  // +3.3 V
        case 5:
            attribute = "in1_input";
            break;  // +5 V standby
        case 6:
            attribute = "in4_input";
            break;  // system current
        case 7:
            attribute = "in5_input";
            break;  // DC input
        case 8:
            attribute = "in9_input";
            break;  // VTT
        case 10:
            attribute = "in8_input";
            break;  // RTC battery
        case 11:
            attribute = "in1_input";
            break;  // +1.2 V
        case 12:
            attribute = "in7_input";
            break;  // +3.3 V standby
        default:
            return false;
    }
    // The bound of 20 must match the buffer in HwMonitorGetVoltage.
    std::snprintf(name, 20, "%s", attribute);
    return true;
}

// Multiplies before dividing so that the fraction is lost only once, at the end: 1001 with r1 = 1
// and r2 = 2 gives 3003 / 2 = 1501. The zero test on r2 also keeps the division from dividing by
// zero.
uint64_t VOL_DIVISOR_CALCULATE(uint64_t value, uint64_t multiplier, uint64_t r1, uint64_t r2) {
    uint64_t v = value * multiplier;
    if (r1 == 0) return v;
    if (r2 == 0) return v * r1;
    return v * (r1 + r2) / r2;
}

int HwMonitorGetVoltage(int voltType, unsigned int r1, unsigned int r2, float* volts) {
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetVoltage voltType = %d", voltType);
    char dir[kPathSize];
    // The folder is searched for on each voltage reading, while the temperature and fan readers
    // for the chip try the folder they found last.
    if (!findNCTHwmon(dir, sizeof dir)) return -2;
    char attribute[20];
    if (!transferVoltTyeToSysNodeName(voltType, attribute)) return -2;
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetVoltage path %s/%s", dir, attribute);
    char* text = sysfs_read_attr(dir, attribute);
    if (!text) return 0;
    int millivolts = std::atoi(text);
    // The attribute text is a heap buffer owned here, so it is freed once the number has been
    // taken from it.
    std::free(text);
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetVoltage read %d", millivolts);
    // Scales while still in millivolts: a reading of 1050 with r1 = 200 and r2 = 100 becomes 3150,
    // reported as 3.15 V.
    uint64_t scaled = VOL_DIVISOR_CALCULATE(static_cast<uint64_t>(millivolts), 1, r1, r2);
    *volts = static_cast<float>(scaled) / 1000.0f;
    Log_Debug(HWM_LOG_TAG, "HwMonitorGetVoltage result %f", *volts);
    return 1;
}

}  // namespace boardio::HwMonitor
