// Fan control: the caller's fan numbers 0..4 map to the board's io fan ids
// through ModelInfo's fan id map (-1: no such fan).
//
// boardctld is told (FANSETTING_UPDATE) after every successful change made
// for a caller, so it can restore the settings at start and on resume. The
// Data2Sio writes and the 2Sio mode are its restore path and never notify.
#include <type_traits>
#include <utility>

#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "ctrl_service/ctrl_service.h"
#include "iolib/io_lib.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

namespace {
constexpr int kFans = 5;
constexpr int kModeNormal = 1;
constexpr int kModeManual = 2;
constexpr int kModeSilent = 3;
constexpr int kModePerformance = 4;

bool isPresetProfile(int mode) { return mode == kModeNormal || mode == kModeSilent || mode == kModePerformance; }

// A change of several firmware operations (the fans that take no manual
// curve put on the normal profile, the mode, a curve) runs as one, so no
// other writer's options land between them and a caller's start bound
// holds for the whole change. boardctld is told once, after it: told
// inside, its reads of the new setting would wait for the very change.
thread_local bool t_inChange = false;
thread_local bool t_noticeDue = false;

// The result of the notification is not ours to report: the change stands.
void notifyFanSettingChanged() {
    if (t_inChange) {
        t_noticeDue = true;
        return;
    }
    guarded("NotifyIoCtrlServiceFanControlUpdateSetting", [] { NotifyIoCtrlServiceFanControlUpdateSetting(); });
}

// body() (an int) as one firmware operation. However it ends, the thread
// leaves the change and a notice it made due goes out: a flag left set
// would keep the thread's later changes from their one operation and their
// notices for good.
template <class Body>
int asOneChange(const char* name, Body&& body) {
    if (t_inChange) return body();
    struct Leave {
        Leave() {
            t_inChange = true;
            t_noticeDue = false;
        }
        ~Leave() {
            t_inChange = false;
            if (std::exchange(t_noticeDue, false)) notifyFanSettingChanged();
        }
    } leave;
    return iolib::TeskIoLibAsOneFirmwareOperation(
        name, [](void* b) { return (*static_cast<std::remove_reference_t<Body>*>(b))(); }, &body);
}
}  // namespace

int CHwIoAdapter::GetFanControlFanMode(int* mode) {
    UTIL::Log_Debug(kTag, "GetFanControlFanMode");
    int result = 0;
    guarded("GetFanControlFanMode", [&] { result = iolib::TeskIoLibGetFanControlFanMode(mode); });
    if (result == 1) mFanModeReadable = true;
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

// --- modes and curves

int CHwIoAdapter::SetFanControlFanMode(int mode) {
    UTIL::Log_Debug(kTag, "SetFanControlFanMode(mode=%d)", mode);
    return asOneChange("SetFanControlFanMode", [&] { return setFanMode(mode); });
}

int CHwIoAdapter::setFanMode(int mode) {
    int result = 0;
    guarded("SetFanControlFanMode", [&] {
        if (mode == kModeManual && mCurrentFanMode != kModeManual) {
            if (!knowFanCapability()) return;
            // Fans that cannot take a manual curve stay on the NORMAL profile.
            // io fan id 0 is a fan like any other: only -1 means none.
            int list[kFans];
            bool any = false;
            for (int fan = 0; fan < kFans; ++fan) {
                const int io = mModelInfo.GetIoFanId(fan);
                list[fan] = (io >= 0 && !(mFanManualBitmap & (1 << fan))) ? io : -1;
                any = any || list[fan] != -1;
            }
            if (any && iolib::TeskIoLibSetFanControlFanModeWithNsmf(list, kModeNormal) != 1) {
                UTIL::Log_Error(kTag, "Fail to set normal profile for the fans of not supporting manual mode.");
                return;
            }
        }
        result = iolib::TeskIoLibSetFanControlFanMode(mode);
        if (result == 1) {
            mCurrentFanMode = mode;
            notifyFanSettingChanged();
        }
    });
    return result;
}

int CHwIoAdapter::SetFanControlFanMode2Sio(int mode) {
    UTIL::Log_Debug(kTag, "SetFanControlFanMode2Sio(mode=%d)", mode);
    int result = 0;
    guarded("SetFanControlFanMode2Sio", [&] { result = iolib::TeskIoLibSetFanControlFanMode2Sio(mode); });
    return result;
}

int CHwIoAdapter::SetFanControlNormalMode() {
    UTIL::Log_Debug(kTag, "SetFanControlNormalMode");
    int result = 0;
    guarded("SetFanControlNormalMode", [&] {
        std::array<int, kFans> list = mModelInfo.GetFanIdMapping();
        result = iolib::TeskIoLibSetFanControlNormalMode(list.data());
        if (result == 1) notifyFanSettingChanged();
    });
    return result;
}

int CHwIoAdapter::SetFanControlFanModeWithNsmf(int mode) {
    UTIL::Log_Debug(kTag, "SetFanControlFanModeWithNsmf(fanModeId=%d)", mode);
    if (!isPresetProfile(mode)) return -2;
    int result = 0;
    guarded("SetFanControlFanModeWithNsmf", [&] {
        std::array<int, kFans> list = mModelInfo.GetFanIdMapping();
        result = iolib::TeskIoLibSetFanControlFanModeWithNsmf(list.data(), mode);
        if (result == 1) {
            mCurrentFanMode = mode;
            notifyFanSettingChanged();
        }
    });
    return result;
}

// Asked inside the change's one operation: the capability, read there at
// the first change, is no operation of its own that would end its start bound.
bool CHwIoAdapter::fanTakesManualCurve(unsigned int fan) {
    return fan < static_cast<unsigned int>(kFans) && mModelInfo.GetIoFanId(static_cast<int>(fan)) != -1 &&
           knowFanCapability() && (mFanManualBitmap & (1 << fan)) != 0;
}

bool CHwIoAdapter::switchToManualForCurve() {
    if (mCurrentFanMode == kModeManual) return true;
    if (SetFanControlFanMode(kModeManual) == 1) return true;
    UTIL::Log_Error(kTag, "Fail to set fan mode to manual mode.");
    return false;
}

int CHwIoAdapter::SetFanControlManualModeByFan(unsigned int fan, unsigned int temp1, unsigned int temp2,
                                               unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                               unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    UTIL::Log_Debug(kTag, "SetFanControlManualModeByFan");
    return asOneChange("SetFanControlManualModeByFan", [&] {
        if (!fanTakesManualCurve(fan)) return -2;
        if (!switchToManualForCurve()) return 0;
        int result = 0;
        guarded("SetFanControlManualModeByFan", [&] {
            const auto io = static_cast<unsigned int>(mModelInfo.GetIoFanId(static_cast<int>(fan)));
            result = iolib::TeskIoLibSetFanControlManualModeByFan(fan, io, temp1, temp2, temp3, temp4, duty1, duty2,
                                                                  duty3, duty4);
            if (result == 1) notifyFanSettingChanged();
        });
        return result;
    });
}

int CHwIoAdapter::SetFanControlManualByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                               unsigned int* duties) {
    UTIL::Log_Debug(kTag, "SetFanControlManualByFanStep: FanId  = %d, StepCount = %d", static_cast<int>(fan),
                    static_cast<int>(stepCount));
    return asOneChange("SetFanControlManualByFanStep", [&] {
        if (!fanTakesManualCurve(fan)) return -2;
        if (!switchToManualForCurve()) return 0;
        int result = 0;
        guarded("SetFanControlManualByFanStep", [&] {
            const auto io = static_cast<unsigned int>(mModelInfo.GetIoFanId(static_cast<int>(fan)));
            result = iolib::TeskIoLibSetFanControlManualByFanStep(fan, io, stepCount, temperatures, duties);
            if (result == 1) notifyFanSettingChanged();
        });
        return result;
    });
}

int CHwIoAdapter::SetFanControlData2SioByFan(unsigned int fan, unsigned int temp1, unsigned int temp2,
                                             unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                             unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    UTIL::Log_Debug(kTag, "SetFanControlData2SioByFan");
    const int io = mModelInfo.GetIoFanId(static_cast<int>(fan));
    if (io == -1) return -2;
    int result = 0;
    guarded("SetFanControlData2SioByFan", [&] {
        result = iolib::TeskIoLibFanControlData2SioByFan(static_cast<unsigned int>(io), temp1, temp2, temp3, temp4,
                                                         duty1, duty2, duty3, duty4);
    });
    return result;
}

int CHwIoAdapter::SetFanControlData2SioByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                                 unsigned int* duties) {
    UTIL::Log_Debug(kTag, "SetFanControlData2SioByFanStep");
    const int io = mModelInfo.GetIoFanId(static_cast<int>(fan));
    if (io == -1) return -2;
    int result = 0;
    guarded("SetFanControlData2SioByFanStep", [&] {
        result =
            iolib::TeskIoLibFanControlData2SioByFanStep(static_cast<unsigned int>(io), stepCount, temperatures, duties);
    });
    return result;
}

// --- curve reads

int CHwIoAdapter::GetFanControlFanDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                            unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                            unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    UTIL::Log_Debug(kTag, "GetFanControlFanDataByFan(FanId=%d)", static_cast<int>(fan));
    const int io = mModelInfo.GetIoFanId(static_cast<int>(fan));
    if (io == -1) return -2;
    int result = 0;
    guarded("GetFanControlFanDataByFan", [&] {
        result = iolib::TeskIoLibGetFanControlFanDataByFan(static_cast<unsigned int>(io), temp1, temp2, temp3, temp4,
                                                           duty1, duty2, duty3, duty4);
    });
    return result;
}

int CHwIoAdapter::GetFanControlFanDataByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                                unsigned int* duties) {
    UTIL::Log_Debug(kTag, "GetFanControlFanDataByFanStep: FanId = %d, StepCount = %d", static_cast<int>(fan),
                    static_cast<int>(stepCount));
    const int io = mModelInfo.GetIoFanId(static_cast<int>(fan));
    if (io == -1) return -2;
    int result = 0;
    guarded("GetFanControlFanDataByFanStep", [&] {
        result = iolib::TeskIoLibGetFanControlFanDataByFanStep(static_cast<unsigned int>(io), stepCount, temperatures,
                                                               duties);
    });
    return result;
}

// The preset tables are kept per board fan, so these take the fan number.
int CHwIoAdapter::GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                             unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                             unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    UTIL::Log_Debug(kTag, "GetFanControlNsmfDataByFan(FanId=%d)", static_cast<int>(fan));
    int result = 0;
    guarded("GetFanControlNsmfDataByFan", [&] {
        result =
            iolib::TeskIoLibGetFanControlNsmfDataByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    });
    return result;
}

int CHwIoAdapter::GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int stepCount,
                                                 unsigned int* temperatures, unsigned int* duties) {
    UTIL::Log_Debug(kTag, "GetFanControlNsmfDataByFanStep(), FanId=%d, ModeId=%d, StepCount=%d", static_cast<int>(fan),
                    static_cast<int>(mode), static_cast<int>(stepCount));
    if (!isPresetProfile(static_cast<int>(mode)) || !knowFanCapability() || !(mFanModeListBitmap & (1 << mode)))
        return -2;
    int result = 0;
    guarded("GetFanControlNsmfDataByFanStep", [&] {
        result = iolib::TeskIoLibGetFanControlNsmfDataByFanStep(fan, mode, stepCount, temperatures, duties);
    });
    return result;
}
