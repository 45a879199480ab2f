/*
 * Applies fan modes and curves to the fan hardware and keeps the matching firmware setup options
 * in step. Manual curves go to the firmware options first, then the manual mode is stored if it is
 * not already the cached one, and last the chip gets the curve and its mode. Preset modes take
 * their curves from the NSMF tables instead. The ForCurrent functions touch the hardware and leave
 * the stored mode and curves alone. gCurrentFanMode mirrors the firmware's mode and changes only
 * after a successful firmware read or write, apart from the test reset.
 */
#include "fan/fan_control.h"

#include "config/log.h"
#include "fan/ec/ec_fan_ctrl.h"
#include "fan/sio/sio_fan_ctrl.h"
#include "fwsetup/wmi_control.h"

namespace boardio::FanCtrl {

int gCurrentFanMode = -1;

void ResetFanStateForTesting() {
    ResetFanTablesForTesting();
    gCurrentFanMode = -1;
}

namespace {

bool validIoType(uint8_t ioType) { return ioType == FAN_IO_TYPE_SIO || ioType == FAN_IO_TYPE_EC; }

// Logs under the caller's name and returns the invalid-argument result, so that a caller can
// reject an io type in one return statement.
int invalidIoType(const char* caller, uint8_t ioType) {
    Log_Error(FAN_CTL_LOG_TAG, "%s - INVALID io type %d", caller, ioType);
    return -1;
}

// The off-temperatures stay zero, because the callers' arguments carry only on-temperatures and
// duties.
FAN_CONTROL_DATA_ELEMENT curveOf(const uint8_t temps[4], const uint8_t duties[4]) {
    FAN_CONTROL_DATA_ELEMENT c{};
    for (int k = 0; k < 4; ++k) {
        c.onTemp[k] = temps[k];
        c.duty[k] = duties[k];
    }
    return c;
}

// Entries 0..3 (and 4..7 for 8 points); only each entry's low 8 bits count.
FAN_CONTROL_DATA_ELEMENT curveOfSteps(uint8_t stepCount, const uint32_t* temps, const uint32_t* duties) {
    FAN_CONTROL_DATA_ELEMENT c{};
    // The caller has already limited stepCount to 4 or 8. With 4 points the remaining entries stay
    // zero; a value such as 0x150 is stored as 0x50.
    const int points = stepCount == 8 ? 8 : 4;
    for (int k = 0; k < points; ++k) {
        c.onTemp[k] = static_cast<uint8_t>(temps[k] & 0xFF);
        c.duty[k] = static_cast<uint8_t>(duties[k] & 0xFF);
    }
    return c;
}

// The chip's curve and then the fan's mode MANUAL; the last step's result.
int writeManualCurve(uint8_t ioFanId, uint8_t stepCount, const FAN_CONTROL_DATA_ELEMENT& curve, uint8_t ioType) {
    int r;
    // The curve is written before the mode, and a failed curve write skips the mode change, so the
    // fan is not switched to MANUAL after a curve that was not accepted.
    if (ioType == FAN_IO_TYPE_SIO) {
        r = SioFanCtrl::SetSioDataByFan(ioFanId, &curve);
        if (r == 1) r = SioFanCtrl::SetSioFanModeByFan(ioFanId, FAN_MODE_MANUAL);
    } else {
        // A stepCount of 0 is the marker passed by FanControlSetManualModeByFan and selects the
        // plain 4-point write.
        r = stepCount == 0 ? EcFanCtrl::SetEcDataByFan(ioFanId, &curve)
                           : EcFanCtrl::SetEcDataByFanStep(ioFanId, stepCount, &curve);
        if (r == 1) r = EcFanCtrl::SetEcFanModeByFan(ioFanId, FAN_MODE_MANUAL);
    }
    return r;
}

int storeManualModeIfNeeded(uint8_t ioType) {
    // The stored mode is shared by all fans, so when several fans get manual curves in a row, only
    // the first one has to write the option.
    if (gCurrentFanMode == FAN_MODE_MANUAL) return 1;
    return FanControlSetWmiFanModeNum(FAN_MODE_MANUAL, ioType);
}

// A curve write that failed part way: the firmware holds the options before
// the failing one, and the caller is told 0.
void logPartCurve(const char* caller, int written, int all) {
    // Silent when the very first option failed, since no option of this curve was written by then.
    if (written > 0)
        Log_Error(FAN_CTL_LOG_TAG, "%s failed part way: the firmware holds %d of the curve's %d options written", caller,
                  written, all);
}

void copyOut(const FAN_CONTROL_DATA_ELEMENT& c, int points, uint32_t* temps, uint32_t* duties) {
    for (int k = 0; k < points; ++k) {
        temps[k] = c.onTemp[k];
        duties[k] = c.duty[k];
    }
}

}  // namespace

int FanControlSetWmiFanModeNum(int mode, uint8_t) {
    // SILENT and PERFORMANCE need the firmware fan interface, so they are refused once the
    // capability read has found none. An unread capability (-1) does not refuse them.
    bool refused =
        mode < 0 || mode > 4 ||
        ((mode == FAN_MODE_SILENT || mode == FAN_MODE_PERFORMANCE) && mFanControlCapability.fanModeVersion == 0);
    if (refused) {
        Log_Error(FAN_CTL_LOG_TAG, "%s Set invalid fan mode %d", __func__, mode);
        return -1;
    }
    if (wmicontrol::WmiControl::getInstance().SetTeskFanMode(mode) != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "%s Set fan mode %d wmi fail", __func__, mode);
        return 0;
    }
    // Updated only after the firmware took the mode; otherwise storeManualModeIfNeeded and
    // FanControlSetFanModeNum would skip a write that is still needed.
    gCurrentFanMode = mode;
    Log_Debug(FAN_CTL_LOG_TAG, "%s, mode %d success", __func__, mode);
    return 1;
}

int FanControlSetWmiManualDataByFan(uint8_t fanIndex, const FAN_CONTROL_DATA_ELEMENT& curve) {
    if (fanIndex > 4) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - fanId is out of supported range", __func__);
        return -1;
    }
    auto& wmi = wmicontrol::WmiControl::getInstance();
    // Each fan's row names its four temperature options first and its four duty options after
    // them.
    const auto& names = FAN_CONTROL_WMI_STR[fanIndex];
    for (int k = 0; k < 4; ++k) {
        if (wmi.SetTeskFanData(names[k], curve.onTemp[k]) != 1) {
            Log_Error(FAN_CTL_LOG_TAG, "%s update temp failed", __func__);
            logPartCurve(__func__, k, 8);
            return 0;
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (wmi.SetTeskFanData(names[4 + k], curve.duty[k]) != 1) {
            Log_Error(FAN_CTL_LOG_TAG, "%s update RPM failed", __func__);
            // The four temperatures count as written already: a failure at duty k = 1 reports 5 of
            // 8.
            logPartCurve(__func__, 4 + k, 8);
            return 0;
        }
    }
    return 1;
}

int FanControlSetWmiManualDataByFanStep(uint8_t fanIndex, uint8_t stepCount, const FAN_CONTROL_DATA_ELEMENT& curve) {
    if (fanIndex >= kFanCount) return 0;
    if (stepCount != 4 && stepCount != 8) return -2;
    auto& wmi = wmicontrol::WmiControl::getInstance();
    // One index runs through the temperatures and then the duties. With 8 points, k = 10 is the
    // third duty, duty[10 - 8]. Each point count has its own table of option names.
    for (int k = 0; k < 2 * stepCount; ++k) {
        const char* name =
            stepCount == 4 ? FAN_CONTROL_WMI_STR[fanIndex][k] : FAN_CONTROL_EC_8STEP_WMI_STR[fanIndex][k];
        int value = k < stepCount ? curve.onTemp[k] : curve.duty[k - stepCount];
        if (wmi.SetTeskFanData(name, value) != 1) {
            logPartCurve(__func__, k, 2 * stepCount);
            return 0;
        }
    }
    return 1;
}

// Programs each mapped fan from the single preset table and stores NORMAL in the firmware last.
// The first fan that fails ends the run with the back-end's result: fans before it keep their new
// curve and mode, and the stored mode is not changed.
int FanControlSetNormalMode(const int* fanMapping, uint8_t ioType) {
    if (!fanMapping) {
        Log_Error(FAN_CTL_LOG_TAG, "FanControlSetNormalMode FanMapping pointer is null.");
        return -1;
    }
    if (!validIoType(ioType)) return invalidIoType(__func__, ioType);
    if (!NSMFDataReady && FanControlGetWmiNsmf(NSMF, ioType) != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "GetFanControlWmiNsmf failed");
        return 0;
    }
    // fanMapping must have kFanCount entries. The position i selects the block in the preset
    // table, while the value is the io fan id on the chip; -1 means that no fan is mapped. With
    // fanMapping[2] = 0, the third block goes to io fan 0.
    for (int i = 0; i < kFanCount; ++i) {
        if (fanMapping[i] == -1) continue;
        unsigned int io = static_cast<unsigned int>(fanMapping[i]);
        FAN_CONTROL_DATA_ELEMENT curve{};
        int r;
        if (ioType == FAN_IO_TYPE_SIO) {
            const uint8_t* b = NSMF + 8 * i;
            curve = curveOf(b, b + 4);
            r = SioFanCtrl::SetSioDataByFan(io, &curve);
            if (r != 1) {
                Log_Error(FAN_CTL_LOG_TAG, "FanControlSetNormalMode SetSioDataByFan ioFanId %d failed", io);
                return r;
            }
            r = SioFanCtrl::SetSioFanModeByFan(io, FAN_MODE_NORMAL);
            if (r != 1) {
                Log_Error(FAN_CTL_LOG_TAG, "FanControlSetNormalMode setSIOData with fanId %d failed", io);
                return r;
            }
        } else {
            // Unlike the Super I/O block, this one also carries off-temperatures, in bytes 4 to 7,
            // and they are passed on to the controller.
            const uint8_t* b = NSMF + 12 * i;
            for (int k = 0; k < 4; ++k) {
                curve.onTemp[k] = b[k];
                curve.offTemp[k] = b[4 + k];
                curve.duty[k] = b[8 + k];
            }
            r = EcFanCtrl::SetEcDataByFan(io, &curve);
            if (r != 1) {
                Log_Error(FAN_CTL_LOG_TAG, "FanControlSetNormalMode SetEcDataByFan ioFanId %d failed", io);
                return r;
            }
            r = EcFanCtrl::SetEcFanModeByFan(io, FAN_MODE_NORMAL);
            if (r != 1) {
                Log_Error(FAN_CTL_LOG_TAG, "FanControlSetNormalMode SetEcDataByFan with fanId %d failed", io);
                return r;
            }
        }
    }
    // Every failure of the store, including a refused mode, is reported as 0 here.
    return FanControlSetWmiFanModeNum(FAN_MODE_NORMAL, ioType) == 1 ? 1 : 0;
}

int FanControlSetFanModeWithNsmf(const int* fanMapping, int mode, uint8_t ioType) {
    if (!fanMapping) {
        Log_Error(FAN_CTL_LOG_TAG, "FanMapping pointer is null.");
        return 0;
    }
    if (mode != FAN_MODE_NORMAL && mode != FAN_MODE_SILENT && mode != FAN_MODE_PERFORMANCE) {
        Log_Error(FAN_CTL_LOG_TAG, "Fan mode is invalid.");
        return -1;
    }
    // Without a firmware fan interface only NORMAL is possible, through the single table. An
    // unread capability (-1) gives 0 for every preset mode, so it has to be loaded before this
    // call.
    int version = mFanControlCapability.fanModeVersion;
    if (version == 0 && mode == FAN_MODE_NORMAL) return FanControlSetNormalMode(fanMapping, ioType);
    if (version == 0 || version == -1) return 0;
    if (ioType == FAN_IO_TYPE_SIO) return SioFanCtrl::SetFanModeWithNsmf(fanMapping, mode);
    return EcFanCtrl::SetEcFanModeWithNsmf(fanMapping, mode, mFanControlCapability.fanCurveStep);
}

// fanIndex picks the firmware options and ioFanId the chip's fan; the two need not be equal. Each
// step runs only if the one before it returned 1, so a refused firmware write leaves the hardware
// untouched.
int FanControlSetManualModeByFan(uint8_t fanIndex, uint8_t ioFanId, uint8_t temp1, uint8_t temp2, uint8_t temp3,
                                 uint8_t temp4, uint8_t duty1, uint8_t duty2, uint8_t duty3, uint8_t duty4,
                                 uint8_t ioType) {
    if (fanIndex > 4) return 0;
    if (!validIoType(ioType)) return invalidIoType(__func__, ioType);
    const uint8_t temps[4] = {temp1, temp2, temp3, temp4};
    const uint8_t duties[4] = {duty1, duty2, duty3, duty4};
    FAN_CONTROL_DATA_ELEMENT curve = curveOf(temps, duties);
    int r = FanControlSetWmiManualDataByFan(fanIndex, curve);
    if (r != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "FanControlSetWmiManualDataByFan failed");
        return r;
    }
    r = storeManualModeIfNeeded(ioType);
    if (r != 1) return r;
    return writeManualCurve(ioFanId, 0, curve, ioType);
}

int FanControlSetManualByFanStep(uint8_t fanIndex, uint8_t ioFanId, uint8_t stepCount, const uint32_t* temps,
                                 const uint32_t* duties, uint8_t ioType) {
    // The arguments are checked before the first option is written, so a bad io type, point count
    // or null array changes neither firmware nor hardware.
    if (fanIndex >= kFanCount) return 0;
    if (!validIoType(ioType)) return invalidIoType(__func__, ioType);
    if (stepCount != 4 && stepCount != 8) return -2;
    if (!temps || !duties) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - INVALID fan Temp/FDRPM Array", __func__);
        return 0;
    }
    FAN_CONTROL_DATA_ELEMENT curve = curveOfSteps(stepCount, temps, duties);
    // The options are stored first; a later hardware failure leaves them stored.
    if (FanControlSetWmiManualDataByFanStep(fanIndex, stepCount, curve) != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "FanControlSetWmiManualDataByFanStep failed");
        return 0;
    }
    // If storing the mode fails, the curve options are already in the firmware but the chip still
    // runs its former curve.
    int r = storeManualModeIfNeeded(ioType);
    if (r != 1) return r;
    return writeManualCurve(ioFanId, stepCount, curve, ioType);
}

// Writes the curve to the chip only. The fan's mode is not set here and the firmware options keep
// their values, so the back-end's result is the whole answer.
int FanControlSetDataForCurrentByFan(uint8_t ioFanId, uint8_t temp1, uint8_t temp2, uint8_t temp3, uint8_t temp4,
                                     uint8_t duty1, uint8_t duty2, uint8_t duty3, uint8_t duty4, uint8_t ioType) {
    if (ioFanId > 4) return 0;
    const uint8_t temps[4] = {temp1, temp2, temp3, temp4};
    const uint8_t duties[4] = {duty1, duty2, duty3, duty4};
    FAN_CONTROL_DATA_ELEMENT curve = curveOf(temps, duties);
    if (ioType == FAN_IO_TYPE_SIO) return SioFanCtrl::SetSioDataByFan(ioFanId, &curve);
    if (ioType == FAN_IO_TYPE_EC) return EcFanCtrl::SetEcDataByFan(ioFanId, &curve);
    return invalidIoType(__func__, ioType);
}

int FanControlSetDataForCurrentByFanStep(uint8_t ioFanId, uint8_t stepCount, const uint32_t* temps,
                                         const uint32_t* duties, uint8_t ioType) {
    if (ioFanId >= kFanCount) return 0;
    if (stepCount != 4 && stepCount != 8) return -2;
    if (!temps || !duties) return 0;
    FAN_CONTROL_DATA_ELEMENT curve = curveOfSteps(stepCount, temps, duties);
    // Io types other than Super I/O go to the embedded controller. Unlike the 4-point function
    // above, this one reports each back-end failure as 0.
    int r = ioType == FAN_IO_TYPE_SIO ? SioFanCtrl::SetSioDataByFan(ioFanId, &curve)
                                      : EcFanCtrl::SetEcDataByFanStep(ioFanId, stepCount, &curve);
    if (r != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - Failed", __func__);
        return 0;
    }
    return 1;
}

int FanControlGetDataForCurrentByFan(uint8_t ioFanId, uint8_t* temp1, uint8_t* temp2, uint8_t* temp3, uint8_t* temp4,
                                     uint8_t* duty1, uint8_t* duty2, uint8_t* duty3, uint8_t* duty4, uint8_t ioType) {
    if (ioFanId > 4) return -1;
    if (!validIoType(ioType)) return invalidIoType(__func__, ioType);
    uint8_t* temps[4] = {temp1, temp2, temp3, temp4};
    uint8_t* duties[4] = {duty1, duty2, duty3, duty4};
    // All eight outputs are required, even if the caller needs only some of them.
    for (int k = 0; k < 4; ++k)
        if (!temps[k] || !duties[k]) return -1;
    FAN_CONTROL_DATA_ELEMENT curve{};
    int r = ioType == FAN_IO_TYPE_SIO ? SioFanCtrl::GetSioDataByFan(ioFanId, &curve)
                                      : EcFanCtrl::GetEcDataByFan(ioFanId, &curve);
    // The outputs are filled from a local curve only after success, so on failure the caller's
    // values stay as they were.
    if (r != 1) return r;
    for (int k = 0; k < 4; ++k) {
        *temps[k] = curve.onTemp[k];
        *duties[k] = curve.duty[k];
    }
    return 1;
}

int FanControlGetDataForCurrentByFanStep(uint8_t ioFanId, uint8_t stepCount, uint32_t* temps, uint32_t* duties,
                                         uint8_t ioType) {
    if (ioFanId >= kFanCount) {
        Log_Error(FAN_CTL_LOG_TAG, "%s, INVALID fan id %d", __func__, ioFanId);
        return 0;
    }
    if (stepCount != 4 && stepCount != 8) return -2;
    if (!temps || !duties) return 0;
    FAN_CONTROL_DATA_ELEMENT curve{};
    int r;
    if (ioType != FAN_IO_TYPE_SIO) {
        // Only the embedded controller can return 8 points; for Super I/O that count ends in -2
        // before the chip is read.
        r = EcFanCtrl::GetEcDataByFanStep(ioFanId, stepCount, &curve);
    } else if (stepCount == 8) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - INVALID Step Count for SIO %d", __func__, stepCount);
        return -2;
    } else {
        r = SioFanCtrl::GetSioDataByFan(ioFanId, &curve);
    }
    // Writes stepCount entries to each array, so the caller must provide room for 4 or 8 values.
    // On failure neither array is touched.
    if (r == 1) copyOut(curve, stepCount, temps, duties);
    return r;
}

int FanControlGetWmiFanModeNum(int* mode) {
    if (!mode) {
        Log_Error(FAN_CTL_LOG_TAG, "%s get null modeNum.", __func__);
        return -1;
    }
    // Read into a local first, so a failed read changes neither the caller's value nor the cached
    // mode.
    int value = 0;
    if (wmicontrol::WmiControl::getInstance().GetTeskFanMode(&value) != 1) return 0;
    *mode = value;
    gCurrentFanMode = value;
    return 1;
}

// The hardware is set first, whatever the cached mode is. If the firmware already holds the mode,
// the hardware result is returned; otherwise the mode is stored and the result of that write is
// returned.
int FanControlSetFanModeNum(int mode, uint8_t ioType) {
    int hardware = FanControlSetFanModeForCurrent(mode, ioType);
    if (mode == gCurrentFanMode) return hardware;
    return FanControlSetWmiFanModeNum(mode, ioType);
}

int FanControlSetFanModeForCurrent(int mode, uint8_t ioType) {
    if (mode < 0 || mode > 4) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - INVALID fan mode %d", __func__, mode);
        return -1;
    }
    if (ioType == FAN_IO_TYPE_SIO) return SioFanCtrl::SetSioFanMode(mode);
    if (ioType != FAN_IO_TYPE_EC) return invalidIoType(__func__, ioType);
    // Stays 0 when no fan has preset data; otherwise it ends as the result for the last supported
    // fan.
    int result = 0;
    for (unsigned int i = 0; i < kFanCount; ++i) {
        bool supported = false;
        // The support check may load a preset table from the firmware on its first call. Fans
        // whose table block is all zero are skipped, and so are all fans if the table cannot be
        // read.
        if (GetFanSupportByNsmf(i, &supported, ioType) == 1 && supported)
            result = EcFanCtrl::SetEcFanModeByFan(i, mode);
    }
    return result;
}

int FanControlIsWmiSupport(bool* supported) {
    int mode = 0;
    // The mode read here is dropped and gCurrentFanMode is not refreshed, so this probe has no
    // effect on later mode writes. The output pointer may be null, as the return value carries the
    // same answer.
    bool ok = wmicontrol::WmiControl::getInstance().GetTeskFanMode(&mode) == 1;
    if (supported) *supported = ok;
    return ok ? 1 : 0;
}

uint8_t GetResultValueByMakedValue(uint8_t value, uint8_t mask, uint8_t bits) {
    // Bits outside mask are dropped from bits, so they cannot leak into value: 0xA5 with mask 0x0F
    // and bits 0x3C gives 0xA0 | 0x0C = 0xAC.
    return static_cast<uint8_t>((value & ~mask) | (bits & mask));
}

}  // namespace boardio::FanCtrl
