// Sensor readings of Super I/O boards (NCT61x6 family). The chip's driver
// puts its attribute files straight into its platform device folder, the
// first entry of "/sys/devices/platform" matching "nct61x6*"; the CPU
// temperature of some boards comes from the chipset thermal sensor instead
// (temperature id 101). The callers hold the board lock; the chip's folder is
// kept for the process and searched for again when a reading fails there.
//
// Results: 1 success, 0 attribute unreadable, -2 id not served or device
// missing. Outputs are written only on success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boardio::HwMonitor {

// hwmon "name" of the chipset (PCH) thermal driver on the boards that read
// their CPU temperature as id 101.
inline constexpr const char* kPchThermalHwmonName = "pch_cannonlake";
inline constexpr const char* kPlatformDevices = "/sys/devices/platform";
inline constexpr const char* kSioDevicePattern = "nct61x6*";
inline constexpr size_t kPathSize = 100;

// One reading: valid on success, the value as read and its number of
// decimal places (3 for temperatures, 0 for fans).
struct HWM_DATA {
    bool valid = false;
    int64_t value = 0;
    int exponent = 0;
};

int HwMonitorGetTemperature(int id, float* degrees);
int HwMonitorGetFanSpeed(int id, int* rpm);
// r1, r2: the input's divider resistors (only their ratio counts).
int HwMonitorGetVoltage(int voltType, unsigned int r1, unsigned int r2, float* volts);

// The Super I/O device folder into path (cut to size).
bool findNCTHwmon(char* path, size_t size);
// The attribute of a voltage type into name (at most 20 bytes); false for
// a type that is not served.
bool transferVoltTyeToSysNodeName(int voltType, char* name);
// value * multiplier scaled by the divider: (r1 + r2) / r2, or r1 alone
// when r2 is 0, or unchanged when r1 is 0; truncating integer arithmetic.
uint64_t VOL_DIVISOR_CALCULATE(uint64_t value, uint64_t multiplier, uint64_t r1, uint64_t r2);

// The single readers.
int HwMonitorGetSysTemp(HWM_DATA* data);
int HwMonitorGetCpuTemp(HWM_DATA* data);
int HwMonitorGetCpuTempPch(HWM_DATA* data);
int HwMonitorGetSysFanSpeed(HWM_DATA* data);
int HwMonitorGetCpuFanSpeed(HWM_DATA* data);
int HwMonitorGetSys2FanSpeed(HWM_DATA* data);
int HwMonitorGetSys3FanSpeed(HWM_DATA* data);
int HwMonitorGetSys4FanSpeed(HWM_DATA* data);
int HwMonitorGetChaFanInFanSpeed(HWM_DATA* data);

}  // namespace boardio::HwMonitor
