/*
 * Translates fan curves, duties and modes into settings of the embedded controller. Whole-curve
 * calls break a curve into points, and each point goes through SetEcFanProfileByFan or
 * EcGetFanProfileByFan, which map the fan id, convert duty between 0..255 and percent, and access
 * three attributes. SetEcFanModeWithNsmf sits on top: it cuts curves out of the firmware's preset
 * table, writes each mapped fan's curve and mode, and stores the mode number last. The table is
 * kept in FanCtrl and fetched only when it is not ready yet.
 */
#include "fan/ec/ec_fan_ctrl.h"

#include "config/log.h"
#include "fan/ec/ec_fan_internal.h"
#include "fan/fan_capability.h"
#include "fan/fan_control.h"

namespace boardio::EcFanCtrl {
namespace {

using namespace EcFanInternal;

// Stops at 0 so that the subtraction cannot wrap in a byte: on 40 gives off 35, while on 3 gives 0
// and not 254.
uint8_t offOf(uint8_t on) { return static_cast<uint8_t>(on < mFanHysTemp ? 0 : on - mFanHysTemp); }

// Writes point p (1-based) from curve entry e; 1 or the failing write's result.
int writePoint(unsigned int ioFanId, int p, const FAN_CONTROL_DATA_ELEMENT& curve, int e, const char* caller) {
    uint8_t on = curve.onTemp[e];
    int r = SetEcFanProfileByFan(ioFanId, p - 1, on, offOf(on), curve.duty[e]);
    if (r != 1) Log_Debug(ECFAN_CTL_LOG_TAG, "%s - Failed to set setpoint for point %d ", caller, p);
    return r;
}

// Reads on past a failing point, so a result of 0 can still come with some entries updated.
int readPoints(unsigned int ioFanId, int points, FAN_CONTROL_DATA_ELEMENT* curve, const char* caller) {
    bool all = true;
    for (int p = 1; p <= points; ++p) {
        int i = p - 1;
        uint8_t on = 0, off = 0, duty = 0;
        // A point that cannot be read keeps its entries as they were.
        if (EcGetFanProfileByFan(ioFanId, i, &on, &off, &duty) != 1) {
            Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to get fan profile for point %d", caller, p);
            all = false;
            continue;
        }
        curve->onTemp[i] = on;
        curve->offTemp[i] = off;
        curve->duty[i] = duty;
    }
    return all ? 1 : 0;
}

}  // namespace

// The mode is checked before the fan id, so a call with both wrong returns -1. Modes 1 to 4 are
// told apart only by the callers' curves and the stored mode number, because EcSetFanTestMode
// distinguishes just zero and non-zero.
int SetEcFanModeByFan(unsigned int ioFanId, int mode) {
    if (mode < 0 || mode > 4) {
        Log_Error(ECFAN_CTL_LOG_TAG, "EcSetFanMode mode %d is invalid.", mode);
        return -1;
    }
    int d = 0;
    if (TransFanIdToecFanId(ioFanId, &d) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to transfer FanId %d", __func__, ioFanId);
        return -2;
    }
    return EcSetFanTestMode(d, mode);
}

// The value goes to the chip as a raw 0..255 duty, without the percent conversion that curve
// points need.
int SetEcFanPwmDutyByFan(unsigned int ioFanId, uint8_t value) {
    int d = 0;
    if (TransFanIdToecFanId(ioFanId, &d) != 1) return -2;
    if (EcSetFanPwm(d, value) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to set PwmDuty ", __func__);
        return 0;
    }
    return 1;
}

int GetEcFanPwmDutyByFan(unsigned int ioFanId, uint8_t* value) {
    int d = 0;
    if (TransFanIdToecFanId(ioFanId, &d) != 1) return -2;
    if (!value) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - %d PwmDuty is null", __func__, ioFanId);
        return -1;
    }
    if (EcGetFanPwm(d, value) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to get PwmDuty ", __func__);
        return 0;
    }
    return 1;
}

// Takes a zero-based pointIndex and a duty of 0..255, which is stored as percent: 128 becomes 50
// and 255 becomes 100. The three attributes are written one after another, so a failure leaves the
// earlier ones changed.
int SetEcFanProfileByFan(unsigned int ioFanId, int pointIndex, uint8_t on, uint8_t off, uint8_t duty) {
    uint8_t percent = FdrmpToPwm(duty);
    int d = 0;
    if (TransFanIdToecFanId(ioFanId, &d) != 1) return -2;
    // A byte duty converts to at most 100, so this check matters only if the conversion or the
    // type of duty changes.
    if (percent > 100) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - %d Invalid SetpointValue %d", __func__, ioFanId, percent);
        return -1;
    }
    if (EcSetFanProfileOnTemperature(d, pointIndex, on) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to set OnTemperature ", __func__);
        return 0;
    }
    if (EcSetFanProfileOffTemperature(d, pointIndex, off) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to set OffTemperature ", __func__);
        return 0;
    }
    if (EcSetFanProfileSetpoint(d, pointIndex, percent) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to set Setpoint ", __func__);
        return 0;
    }
    return 1;
}

// Duty does not survive a round trip exactly, as percent is coarser: 127 is stored as 50 and reads
// back as 128. On failure on and off may already be overwritten, which is why readPoints passes
// locals and copies complete points only.
int EcGetFanProfileByFan(unsigned int ioFanId, int pointIndex, uint8_t* on, uint8_t* off, uint8_t* duty) {
    int d = 0;
    if (TransFanIdToecFanId(ioFanId, &d) != 1) return -2;
    if (!on || !off || !duty) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - %d GetProfile is null", __func__, ioFanId);
        return -1;
    }
    uint8_t setpoint = 0;
    if (EcGetFanProfileOnTemperature(d, pointIndex, on) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to get OnTemperature ", __func__);
        return 0;
    }
    if (EcGetFanProfileOffTemperature(d, pointIndex, off) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to get OffTemperature ", __func__);
        return 0;
    }
    if (EcGetFanProfileSetpoint(d, pointIndex, &setpoint) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Failed to get Setpoint ", __func__);
        return 0;
    }
    *duty = PwmToFdrmp(setpoint);
    Log_Debug(ECFAN_CTL_LOG_TAG, "%s - Get reverted SetPointValue- = %d ", __func__, *duty);
    return 1;
}

// Entries 0 to 2 go to points 1 to 3 and entry 3 to points 4 to 10. A failing point does not stop
// the loop: the rest are still written and the result is 0.
int SetEcDataByFan(unsigned int ioFanId, const FAN_CONTROL_DATA_ELEMENT* curve) {
    if (!curve) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Fan %d nullData", __func__, ioFanId);
        return 0;
    }
    if (ioFanId >= kFanCount) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - INVALID fan id %d", __func__, ioFanId);
        return 0;
    }
    bool all = true;
    // The chip has ten points: the curve's last point holds to the end.
    for (int p = 1; p <= kEcCurvePoints; ++p)
        if (writePoint(ioFanId, p, *curve, p <= 3 ? p - 1 : 3, __func__) != 1) all = false;
    return all ? 1 : 0;
}

int SetEcDataByFanStep(unsigned int ioFanId, unsigned int stepCount, const FAN_CONTROL_DATA_ELEMENT* curve) {
    if (!curve) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - Fan %d nullData", __func__, ioFanId);
        return 0;
    }
    if (ioFanId >= kFanCount) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - INVALID fan id %d", __func__, ioFanId);
        return 0;
    }
    bool all = true;
    for (int p = 1; p <= 4; ++p)
        if (writePoint(ioFanId, p, *curve, p - 1, __func__) != 1) all = false;
    // Points 5 to 7 take entries 4 to 6, and points 8 to 10 repeat entry 7. With any other step
    // count, points 5 to 10 keep what the chip held before.
    if (stepCount == 8) {
        for (int p = 5; p <= kEcCurvePoints; ++p)
            if (writePoint(ioFanId, p, *curve, p <= 7 ? p - 1 : 7, __func__) != 1) all = false;
    }
    return all ? 1 : 0;
}

// Four points are enough to recover a curve written by SetEcDataByFan, whose later points repeat
// the fourth.
int GetEcDataByFan(unsigned int ioFanId, FAN_CONTROL_DATA_ELEMENT* curve) {
    if (!curve) return 0;
    if (ioFanId >= kFanCount) return -1;
    return readPoints(ioFanId, 4, curve, __func__);
}

int GetEcDataByFanStep(unsigned int ioFanId, unsigned int stepCount, FAN_CONTROL_DATA_ELEMENT* curve) {
    if (!curve) return 0;
    if (ioFanId >= kFanCount) return -1;
    // Any step count other than 8 is read as four points, matching the choice made when writing.
    return readPoints(ioFanId, stepCount == 8 ? 8 : 4, curve, __func__);
}

int SetEcFanModeWithNsmf(const int* fanMapping, int mode, int stepCount) {
    if (!fanMapping) {
        Log_Error(ECFAN_CTL_LOG_TAG, "FanMapping pointer is null.");
        return 0;
    }
    if (FanCtrl::NSMFModeDataReady) {
        Log_Debug(ECFAN_CTL_LOG_TAG, "Apply exist NSMF value and SupportedFan");
    } else if (FanCtrl::FanControlGetWmiModeNsmf(FanCtrl::NSMF_MODE, FAN_IO_TYPE_EC) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "FanControlGetWmiModeNsmf failed");
        return 0;
    }
    // The preset tables are not indexed by the mode itself; a negative slot means the mode has no
    // table and must not reach the pointer arithmetic below.
    int slot = FanCtrl::FanControlConvertFanMode2NsmfFIndex(mode);
    if (slot < 0) return -1;
    // The tables hold 4- or 8-point curves only; anything else would write
    // empty curves and stop the fans.
    if (stepCount != 4 && stepCount != 8) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s - unsupported curve step %d", __func__, stepCount);
        return 0;
    }
    const uint8_t* table = FanCtrl::NSMF_MODE + FanCtrl::kNsmfModeSlotSize * slot;
    // A fan's block holds all on-temperatures, then all off-temperatures, then all duties. With
    // stepCount 4 a block is 12 bytes, so i = 2 starts at byte 24: on at 24..27, off at 28..31,
    // duty at 32..35.
    const int block = 3 * stepCount;
    for (int i = 0; i < kFanCount; ++i) {
        // A skipped entry still occupies its block, since the table is indexed by position in
        // fanMapping and not by ioFanId. The mapping must hold kFanCount entries.
        if (fanMapping[i] == -1) continue;
        unsigned int ioFanId = static_cast<unsigned int>(fanMapping[i]);
        const uint8_t* b = table + block * i;
        FAN_CONTROL_DATA_ELEMENT curve{};
        for (int k = 0; k < stepCount; ++k) {
            curve.onTemp[k] = b[k];
            curve.offTemp[k] = b[stepCount + k];
            curve.duty[k] = b[2 * stepCount + k];
            Log_Debug(ECFAN_CTL_LOG_TAG, "%s - Fan%dOnTemp%d  = %d", __func__, i + 1, k + 1, curve.onTemp[k]);
            Log_Debug(ECFAN_CTL_LOG_TAG, "%s - Fan%dOffTemp%d  = %d", __func__, i + 1, k + 1, curve.offTemp[k]);
            Log_Debug(ECFAN_CTL_LOG_TAG, "%s - Fan%dDuty%d  = %d", __func__, i + 1, k + 1, curve.duty[k]);
        }
        // The curve is in place before the mode is switched. A failure returns at once: fans
        // handled earlier keep their new settings, and the mode number is not stored.
        if (SetEcDataByFanStep(ioFanId, static_cast<unsigned int>(stepCount), &curve) != 1) {
            Log_Error(ECFAN_CTL_LOG_TAG, "%s with ioFanId %d failed", __func__, ioFanId);
            return 0;
        }
        if (SetEcFanModeByFan(ioFanId, mode) != 1) {
            Log_Error(ECFAN_CTL_LOG_TAG, "FanControlSetMode mode %d SetEcDataByFan with fanId %d failed", mode,
                      ioFanId);
            return 0;
        }
    }
    if (FanCtrl::FanControlSetWmiFanModeNum(mode, FAN_IO_TYPE_EC) != 1) {
        Log_Error(ECFAN_CTL_LOG_TAG, "%s failed", __func__);
        return 0;
    }
    return 1;
}

}  // namespace boardio::EcFanCtrl
