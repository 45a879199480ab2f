// Fan control: the caller's fan numbers 0..4 map to the board's io fan ids
// through ModelInfo's fan id map (-1: no such fan).
//
// Built so far: what the set-up and function support need (mode read,
// capability with the manual bitmap limited to present fans, fan presence).
// The mode and curve operations are still to come: until then they log their
// name and fail with 0.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

namespace {
constexpr int kFans = 5;
}  // namespace

int CHwIoAdapter::GetFanControlFanMode(int* mode) {
    UTIL::Log_Debug(kTag, "GetFanControlFanMode");
    int result = 0;
    guarded("GetFanControlFanMode", [&] { result = iolib::TeskIoLibGetFanControlFanMode(mode); });
    return result;
}

int CHwIoAdapter::GetFanControlFanSupport(unsigned int fan, bool* supported) {
    UTIL::Log_Debug(kTag, "GetFanControlFanSupport(fanId=%d)", static_cast<int>(fan));
    if (!supported) return -1;
    int result = 0;
    guarded("GetFanControlFanSupport", [&] {
        *supported = mModelInfo.GetIoFanId(static_cast<int>(fan)) != -1;
        result = 1;
    });
    return result;
}

int CHwIoAdapter::GetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap) {
    UTIL::Log_Debug(kTag, "GetFanControlCapability()");
    int result = 0;
    guarded("GetFanControlCapability", [&] {
        result = iolib::TeskIoLibGetFanControlCapability(modeVersion, stepCount, modeListBitmap, manualBitmap);
        if (result != 1) return;
        // Only fans the board has can take a manual curve.
        int present = 0;
        for (int fan = 0; fan < kFans; ++fan)
            if (mModelInfo.GetIoFanId(fan) != -1) present |= 1 << fan;
        *manualBitmap &= present;
        UTIL::Log_Info(kTag, "real fan support manual bit map = %d", *manualBitmap);
    });
    return result;
}

// --- still to come: the fan mode and curve operations ---

int CHwIoAdapter::SetFanControlFanMode(int mode) {
    UTIL::Log_Debug(kTag, "SetFanControlFanMode(mode=%d)", mode);
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::SetFanControlFanMode2Sio(int mode) {
    UTIL::Log_Debug(kTag, "SetFanControlFanMode2Sio(mode=%d)", mode);
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::SetFanControlNormalMode() {
    UTIL::Log_Debug(kTag, "SetFanControlNormalMode");
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::SetFanControlFanModeWithNsmf(int mode) {
    UTIL::Log_Debug(kTag, "SetFanControlFanModeWithNsmf(fanModeId=%d)", mode);
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::SetFanControlManualModeByFan(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int,
                                               unsigned int, unsigned int, unsigned int, unsigned int) {
    UTIL::Log_Debug(kTag, "SetFanControlManualModeByFan");
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::SetFanControlManualByFanStep(unsigned int fan, unsigned int stepCount, unsigned int*, unsigned int*) {
    UTIL::Log_Debug(kTag, "SetFanControlManualByFanStep: FanId  = %d, StepCount = %d", static_cast<int>(fan),
                    static_cast<int>(stepCount));
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::SetFanControlData2SioByFan(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int,
                                             unsigned int, unsigned int, unsigned int, unsigned int) {
    UTIL::Log_Debug(kTag, "SetFanControlData2SioByFan");
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::SetFanControlData2SioByFanStep(unsigned int, unsigned int, unsigned int*, unsigned int*) {
    UTIL::Log_Debug(kTag, "SetFanControlData2SioByFanStep");
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::GetFanControlFanDataByFan(unsigned int fan, unsigned int*, unsigned int*, unsigned int*,
                                            unsigned int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*) {
    UTIL::Log_Debug(kTag, "GetFanControlFanDataByFan(FanId=%d)", static_cast<int>(fan));
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::GetFanControlFanDataByFanStep(unsigned int fan, unsigned int stepCount, unsigned int*,
                                                unsigned int*) {
    UTIL::Log_Debug(kTag, "GetFanControlFanDataByFanStep: FanId = %d, StepCount = %d", static_cast<int>(fan),
                    static_cast<int>(stepCount));
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::GetFanControlNsmfDataByFan(unsigned int fan, unsigned int*, unsigned int*, unsigned int*,
                                             unsigned int*, unsigned int*, unsigned int*, unsigned int*,
                                             unsigned int*) {
    UTIL::Log_Debug(kTag, "GetFanControlNsmfDataByFan(FanId=%d)", static_cast<int>(fan));
    return 0;  // fan control family: not built yet
}

int CHwIoAdapter::GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int stepCount,
                                                 unsigned int*, unsigned int*) {
    UTIL::Log_Debug(kTag, "GetFanControlNsmfDataByFanStep(), FanId=%d, ModeId=%d, StepCount=%d", static_cast<int>(fan),
                    static_cast<int>(mode), static_cast<int>(stepCount));
    return 0;  // fan control family: not built yet
}
