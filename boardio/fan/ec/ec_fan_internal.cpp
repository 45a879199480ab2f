/*
 * Turns controller fan settings into reads and writes of hwmon sysfs attributes. The accessors
 * build an attribute name and pass it to readAttr or writeAttr, which look up the hwmon directory
 * afresh on each call, so no path is kept between calls. EcSetFanTestMode does its own writes
 * because one mode needs two attributes. The small helpers at the end convert fan ids and duty
 * scales for the curve code.
 */
#include "fan/ec/ec_fan_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/log.h"
#include "core/sysfs_helpers.h"

namespace boardio::EcFanInternal {
namespace {

constexpr size_t kPathMax = 256;

// dir must have room for kPathMax bytes. The on-temperature accessors ask for the log line, and as
// profile access starts with them, a missing hwmon is logged once there and not for each
// attribute.
bool findHwmon(char* dir, bool logMissing) {
    if (findHwmonByName(kEcFanHwmonName, dir, kPathMax) == 0) return true;
    if (logMissing) Log_Error(ECFAN_CTL_LOG_TAG, "hwmon_it5125 not found");
    return false;
}

// Both numbers in the name count from 1, but only pointIndex is shifted here; d already is. Fan 1
// with pointIndex 0 and "on" gives "fan1_p1_on".
std::string pointAttr(int d, int pointIndex, const char* what) {
    return "fan" + std::to_string(d) + "_p" + std::to_string(pointIndex + 1) + "_" + what;
}

// value is left untouched unless the result is 1. The text is parsed with atoi and cut to its low
// byte, so text without a number reads as 0.
int readAttr(const std::string& attr, uint8_t* value, const char* nullMessage, bool logMissing) {
    if (!value) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s", nullMessage);
        return -1;
    }
    char dir[kPathMax] = {};
    if (!findHwmon(dir, logMissing)) return -2;
    char* text = sysfs_read_attr(dir, attr.c_str());
    if (!text) return 0;
    *value = static_cast<uint8_t>(std::atoi(text) & 0xFF);
    // The returned text belongs to this function, which must free it.
    std::free(text);
    return 1;
}

int writeAttr(const std::string& attr, int value, bool logMissing) {
    char dir[kPathMax] = {};
    if (!findHwmon(dir, logMissing)) return -2;
    int err = sysfs_write_attr(dir, attr.c_str(), value);
    if (err != 0) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s write %d fail error %d", attr.c_str(), value, err);
        return 0;
    }
    return 1;
}

std::string pwmAttr(int d) { return "pwm" + std::to_string(d); }

// Rounds halves away from zero, so 127.5 becomes 128, then keeps the low byte: results above 255
// wrap instead of stopping at 255.
uint8_t roundToByte(float v) { return static_cast<uint8_t>(std::lround(v) & 0xFF); }

}  // namespace

int EcGetFanProfileOnTemperature(int d, int p, uint8_t* v) {
    return readAttr(pointAttr(d, p, "on"), v, "Invalid null OnTemperature", true);
}
int EcGetFanProfileOffTemperature(int d, int p, uint8_t* v) {
    return readAttr(pointAttr(d, p, "off"), v, "Invalid null OffTemperature", false);
}
int EcGetFanProfileSetpoint(int d, int p, uint8_t* v) {
    return readAttr(pointAttr(d, p, "setpoint"), v, "Invalid null Setpoint", false);
}
int EcSetFanProfileOnTemperature(int d, int p, uint8_t v) { return writeAttr(pointAttr(d, p, "on"), v, true); }
int EcSetFanProfileOffTemperature(int d, int p, uint8_t v) { return writeAttr(pointAttr(d, p, "off"), v, false); }
int EcSetFanProfileSetpoint(int d, int p, uint8_t v) { return writeAttr(pointAttr(d, p, "setpoint"), v, false); }

int EcGetFanPwm(int d, uint8_t* v) { return readAttr(pwmAttr(d), v, "Invalid null PwmDuty", false); }
int EcSetFanPwm(int d, uint8_t v) { return writeAttr(pwmAttr(d), v, false); }

// Gives the raw content of the enable attribute, not the mode number passed to EcSetFanTestMode.
// The null check comes first so that its own message is logged, which is why the one given to
// readAttr is empty.
int EcGetFanTestMode(int d, uint8_t* mode) {
    if (!mode) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s Invalid null mode", __func__);
        return -1;
    }
    return readAttr(pwmAttr(d) + "_enable", mode, "", false);
}

int EcSetFanTestMode(int d, int mode) {
    char dir[kPathMax] = {};
    if (!findHwmon(dir, false)) return -2;
    std::string enable = pwmAttr(d) + "_enable";
    // Mode 0 writes 1 and every other mode writes 0.
    int value = mode == 0 ? 1 : 0;
    int err = sysfs_write_attr(dir, enable.c_str(), value);
    if (err != 0) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s write %d fail error %d", enable.c_str(), value, err);
        return 0;
    }
    // DISABLE runs the fan at full speed: a fan left at its old duty has not been set.
    if (mode == 0) {
        std::string pwm = pwmAttr(d);
        // If this second write fails, the enable attribute already holds its new value although
        // the result is 0.
        if ((err = sysfs_write_attr(dir, pwm.c_str(), 255)) != 0) {
            Log_Error(ECFAN_CTL_LOG_TAG, "%s write %d fail error %d", pwm.c_str(), 255, err);
            return 0;
        }
    }
    return 1;
}

// Ids 0 to 4 become 1 to 5, the numbers used in attribute names. A null d just tests whether the
// id can be mapped; on failure d is not written.
int TransFanIdToecFanId(unsigned int ioFanId, int* d) {
    if (ioFanId > 4) return -2;
    if (d) *d = static_cast<int>(ioFanId) + 1;
    return 1;
}

uint8_t FdrmpToPwm(uint8_t duty) { return roundToByte(100.0f * static_cast<float>(duty) / 255.0f); }
// Expects 0 to 100: 50 gives 128 and 100 gives 255, but 101 would round to 258 and wrap to 2.
uint8_t PwmToFdrmp(uint8_t percent) { return roundToByte(255.0f * static_cast<float>(percent) / 100.0f); }

}  // namespace boardio::EcFanInternal
