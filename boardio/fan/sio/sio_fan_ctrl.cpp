/*
 * Drives the chip's fans through attributes in its sysfs device directory. The curve and mode
 * functions turn an io fan id into the chip fan number, build attribute names from it and look the
 * directory up again for each access, so no path is kept between calls. SetFanModeWithNsmf sits on
 * top of them: it takes the preset table held in FanCtrl, writes the curve and then the mode of
 * each mapped fan, and stores the mode number only after all of them have succeeded.
 */
#include "fan/sio/sio_fan_ctrl.h"

#include <cstdlib>
#include <string>

#include "config/log.h"
#include "core/sysfs_helpers.h"
#include "fan/fan_capability.h"
#include "fan/fan_control.h"
#include "sio/hw_monitor.h"

namespace boardio::SioFanCtrl {
namespace {

constexpr size_t kPathMax = 100;
constexpr const char* kReaderTag = "SioFanCtrl";

// The sensor reader's search: first "nct61x6*" under /sys/devices/platform, looked up on every access.
bool findDevice(char* dir) { return HwMonitor::findNCTHwmon(dir, kPathMax); }

// For d 2, kind "T" and position 3 the name is "fan2_SFAN_T3"; kind "D" names the duty of the same
// point.
std::string profileAttr(int d, const char* kind, int position) {
    return "fan" + std::to_string(d) + "_SFAN_" + kind + std::to_string(position);
}

// A missing device gives -2 and a failed write 0. Callers must compare with 1, because -2 would
// also count as true.
int setAttr(const char* caller, const std::string& attr, int value) {
    char dir[kPathMax] = {};
    if (!findDevice(dir)) return -2;
    if (sysfs_write_attr(dir, attr.c_str(), value) != 0) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "%s - %s write fail", caller, attr.c_str());
        return 0;
    }
    return 1;
}

// The byte behind value is written only when the result is 1; after any other result it still
// holds what the caller put there.
int getAttr(const std::string& attr, uint8_t* value, const char* nullMessage) {
    if (!value) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "%s", nullMessage);
        return -1;
    }
    char dir[kPathMax] = {};
    if (!findDevice(dir)) return -2;
    char* text = sysfs_read_attr(dir, attr.c_str());
    if (!text) return 0;
    *value = static_cast<uint8_t>(std::atoi(text) & 0xFF);
    // The text returned by the read is heap memory owned by this function, so it is released once
    // the number has been taken from it.
    std::free(text);
    return 1;
}

bool validMode(int mode) { return mode >= 0 && mode <= 4; }

}  // namespace

// The parameter is unsigned, so a -1 from the fan mapping arrives as a very large number and fails
// the same upper-bound test.
int TransFanIdToSioFanId(unsigned int ioFanId) { return ioFanId <= 4 ? static_cast<int>(ioFanId) + 1 : -2; }

int SioSetFanProfileTemp(int d, int position, uint8_t value) {
    return setAttr(__func__, profileAttr(d, "T", position), value);
}
int SioSetFanProfileRpm(int d, int position, uint8_t value) {
    return setAttr(__func__, profileAttr(d, "D", position), value);
}
int SioGetFanProfileTemp(int d, int position, uint8_t* value) {
    return getAttr(profileAttr(d, "T", position), value, "Invalid null Temp");
}
int SioGetFanProfileRpm(int d, int position, uint8_t* value) {
    return getAttr(profileAttr(d, "D", position), value, "Invalid null Rpm");
}

// Points are written one at a time, and the first one that fails ends the loop. Points written
// before it stay on the chip, so a result other than 1 can leave a mix of new and old points.
int SetSioDataByFan(unsigned int ioFanId, const FAN_CONTROL_DATA_ELEMENT* curve) {
    if (!curve) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "%s - Fan %d nullData", __func__, ioFanId);
        return -1;
    }
    int d = TransFanIdToSioFanId(ioFanId);
    if (d < 0) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "%s - Failed to transfer FanId %d", __func__, ioFanId);
        return -2;
    }
    // The chip keeps four points; entries 4..7 of an 8-point curve are lost here.
    for (int pos = 1; pos <= 4; ++pos) {
        int rt = SioSetFanProfileTemp(d, pos, curve->onTemp[pos - 1]);
        int rd = SioSetFanProfileRpm(d, pos, curve->duty[pos - 1]);
        // Both halves of a point are tried before either result is checked, and the temperature's
        // result takes precedence: rt -2 with rd 0 returns -2, rt 1 with rd 0 returns 0.
        if (rt != 1 || rd != 1) {
            Log_Error(SIOFAN_CTL_LOG_TAG, "%s - FanId %d Position %d fail", __func__, ioFanId, pos);
            return rt != 1 ? rt : rd;
        }
    }
    return 1;
}

// Fills entries 0..3 of onTemp and duty and leaves the rest of the record alone, so a caller that
// looks at entries 4..7 must set them itself. After a failure the points read so far remain in the
// record.
int GetSioDataByFan(unsigned int ioFanId, FAN_CONTROL_DATA_ELEMENT* curve) {
    if (!curve) return 0;
    int d = TransFanIdToSioFanId(ioFanId);
    if (d < 0) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "%s - Failed to transfer FanId %d", __func__, ioFanId);
        return -2;
    }
    for (int pos = 1; pos <= 4; ++pos) {
        int rt = SioGetFanProfileTemp(d, pos, &curve->onTemp[pos - 1]);
        int rd = SioGetFanProfileRpm(d, pos, &curve->duty[pos - 1]);
        if (rt != 1 || rd != 1) {
            Log_Error(SIOFAN_CTL_LOG_TAG, "%s - FanId %d Position %d fail", __func__, ioFanId, pos);
            return rt != 1 ? rt : rd;
        }
        Log_Debug(kReaderTag, "%s - FanId %d Position %d Temp %d Duty %d", __func__, ioFanId, pos,
                  curve->onTemp[pos - 1], curve->duty[pos - 1]);
    }
    return 1;
}

int SioSetFanModeSysfs(int d, int mode) {
    char dir[kPathMax] = {};
    if (!findDevice(dir)) return -2;
    std::string modeAttr = "fan" + std::to_string(d) + "_mode";
    // Every mode but FAN_MODE_DISABLE writes the same 4, so the presets differ on the chip by the
    // curve loaded, not by this attribute.
    int value = mode == FAN_MODE_DISABLE ? 0 : 4;
    if (sysfs_write_attr(dir, modeAttr.c_str(), value) != 0) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "FanControlFanModeSwitch %s write %d fail", modeAttr.c_str(), value);
        return 0;
    }
    if (mode != FAN_MODE_DISABLE) return 1;
    std::string pwm = "pwm" + std::to_string(d);
    // Disabling also sets the duty to the top of its range, after the mode write. If this second
    // write fails the result is 0 although the mode attribute has already changed.
    if (sysfs_write_attr(dir, pwm.c_str(), 255) != 0) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "FanControlFanModeSwitch %s write 0xff fail", pwm.c_str());
        return 0;
    }
    return 1;
}

int SetSioFanModeByFan(unsigned int ioFanId, int mode) {
    if (!validMode(mode)) return -1;
    int d = TransFanIdToSioFanId(ioFanId);
    if (d < 0) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "%s - Failed to transfer FanId %d", __func__, ioFanId);
        return -2;
    }
    return SioSetFanModeSysfs(d, mode);
}

int SetSioFanMode(int mode) {
    if (!validMode(mode)) return -1;
    int result = 0;
    for (unsigned int io = 0; io < kFanCount; ++io) result = SetSioFanModeByFan(io, mode);
    return result;
}

int SetFanModeWithNsmf(const int* fanMapping, int mode) {
    if (!fanMapping) return 0;
    // The table is shared through FanCtrl: once it is marked ready it is used as it stands,
    // otherwise it has to be fetched first.
    if (FanCtrl::NSMFModeDataReady) {
        Log_Debug(SIOFAN_CTL_LOG_TAG, "Take exist NSMF value and SupportedFan");
    } else if (FanCtrl::FanControlGetWmiModeNsmf(FanCtrl::NSMF_MODE, FAN_IO_TYPE_SIO) != 1) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "FanControlGetWmiModeNsmf failed");
        return 0;
    }
    // The slot picks the mode's block of kNsmfModeSlotSize bytes; a negative slot means the mode
    // has no preset, and nothing has been written yet.
    int slot = FanCtrl::FanControlConvertFanMode2NsmfFIndex(mode);
    if (slot < 0) return -1;
    const uint8_t* table = FanCtrl::NSMF_MODE + FanCtrl::kNsmfModeSlotSize * slot;
    for (int i = 0; i < kFanCount; ++i) {
        if (fanMapping[i] == -1) continue;
        unsigned int ioFanId = static_cast<unsigned int>(fanMapping[i]);
        // The block is chosen by fan index, not by io fan id, so skipped fans still take up their
        // 8 bytes. For index 2 the temperatures are bytes 16..19 and the duties 20..23.
        const uint8_t* b = table + 8 * i;
        FAN_CONTROL_DATA_ELEMENT curve{};
        for (int k = 0; k < 4; ++k) {
            curve.onTemp[k] = b[k];
            curve.duty[k] = b[4 + k];
        }
        // The curve goes out before the mode, so the fan is not switched over while it still has
        // the points of an earlier preset.
        if (SetSioDataByFan(ioFanId, &curve) != 1) {
            Log_Error(SIOFAN_CTL_LOG_TAG, "%s with ioFanId %d failed", __func__, ioFanId);
            return 0;
        }
        if (SetSioFanModeByFan(ioFanId, mode) != 1) {
            Log_Error(SIOFAN_CTL_LOG_TAG, "FanControlSetMode mode%d setSIOData with fanId %d failed", mode, ioFanId);
            return 0;
        }
    }
    if (FanCtrl::FanControlSetWmiFanModeNum(mode, FAN_IO_TYPE_SIO) != 1) {
        Log_Error(SIOFAN_CTL_LOG_TAG, "%s failed", __func__);
        return 0;
    }
    return 1;
}

}  // namespace boardio::SioFanCtrl
