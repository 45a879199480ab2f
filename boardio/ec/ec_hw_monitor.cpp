// EC temperature, fan and voltage readings.
#include "ec/ec_hw_monitor.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "config/log.h"
#include "core/sysfs_helpers.h"

namespace boardio::EcHwMonitor {
namespace {

constexpr size_t kPathSize = 100;

// One input of the controller's hwmon device.
int readInput(const char* operation, const char* format, int n, int* value) {
    char dir[kPathSize];
    // Every failure to find the folder becomes -2, which keeps it apart from the 0 of an
    // unreadable attribute.
    if (findHwmonByName(kEcHwmonName, dir, sizeof dir) != 0) return -2;
    char attribute[32];
    std::snprintf(attribute, sizeof attribute, format, n);
    Log_Debug(kLogTag, "%s - node %s", operation, attribute);
    char* text = sysfs_read_attr(dir, attribute);
    if (!text) return 0;
    *value = std::atoi(text);
    // sysfs_read_attr hands over a heap copy, so it is freed here once the number is taken.
    std::free(text);
    return 1;
}

// Millidegrees or millivolts to units, keeping the thousandths exact for
// negative readings too (-1500 -> -1.5).
float fromMilli(int reading) {
    // Division and remainder both truncate toward zero, so the two parts share a sign: 45250 gives
    // 45 + 0.25 = 45.25.
    return static_cast<float>(static_cast<float>(reading / 1000) + (reading % 1000) * 0.001);
}

}  // namespace

int It5125ReadTemp(int n, int* value) { return readInput("It5125ReadTemp", "temp%d_input", n, value); }
int It5125ReadFan(int n, int* value) { return readInput("It5125ReadFan", "fan%d_input", n, value); }
int It5125ReadVolt(int n, int* value) { return readInput("It5125ReadVolt", "in%d_input", n, value); }

int EcGetTemperature(int id, float* degrees, int ecType) {
    Log_Debug(kLogTag, "%s - Enter temp type %d, ecType %d", "EcGetTemperature", id, ecType);
    // The table is asked before the device is touched. Id 4 on EC type 2 gives 6, so "temp6_input"
    // is read; id 1 on that type has no input and returns -2.
    int n = TempInputOf(id, ecType);
    if (n < 0) return -2;
    int reading = 0;
    int rc = It5125ReadTemp(n, &reading);
    if (rc != 1) return rc;
    *degrees = fromMilli(reading);
    Log_Debug(kLogTag, "%s - temp %d", "EcGetTemperature", reading);
    return 1;
}

int EcGetFanSpeed(int id, int* rpm, int ecType) {
    Log_Debug(kLogTag, "%s - Enter fan type %d, ecType %d", "EcGetFanSpeed", id, ecType);
    // The same id can mean another input on another board: fan 2 reads "fan2_input" on EC type 1
    // but "fan1_input" on type 4.
    int n = FanInputOf(id, ecType);
    if (n < 0) return -2;
    int reading = 0;
    int rc = It5125ReadFan(n, &reading);
    if (rc != 1) return rc;
    *rpm = reading;
    return 1;
}

int EcGetVoltage(int id, float* volts, int ecType) {
    Log_Debug(kLogTag, "%s - Enter volt type %d, ecType = %d", "EcGetVoltage", id, ecType);
    int n = VoltInputOf(id, ecType);
    // Input 0 is valid here, as id 1 on EC type 1 reads "in0_input", so only negative numbers are
    // refused.
    if (n < 0) return -2;
    int reading = 0;
    int rc = It5125ReadVolt(n, &reading);
    if (rc != 1) return rc;
    *volts = fromMilli(reading);
    Log_Debug(kLogTag, "%s - volt  %f", "EcGetVoltage", static_cast<double>(*volts));
    return 1;
}

}  // namespace boardio::EcHwMonitor
