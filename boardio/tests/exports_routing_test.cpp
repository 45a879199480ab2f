// What each controller-bound export passes to the active back-end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boardio_fixture.h"
#include "core/cmutex.h"
#include "core/exports_common.h"
#include "recording_back_end.h"

namespace {

using namespace boardio;
using boardio::testing::BoardioTest;
using boardio::testing::callText;
using boardio::testing::kRecordedResult;
using boardio::testing::RecordingBackEnd;

// Outputs the exports write through.
struct Outs {
    // A row passes the addresses of these members both to the export and to the expected text, so
    // only their identity matters in the routing checks and the stored values are mere fillers.
    float f = 0;
    int i[16] = {};
    unsigned u[10] = {};
    bool b = false;
    unsigned short us = 0;
    // Two separate 64-byte buffers let a group call hand over two different addresses, so swapped
    // buffer arguments would show up in the recorded text.
    char text[64] = {};
    char names[64] = {};
    // Both lengths equal the size of the buffers above. If a buffer is resized, change its length
    // with it, because an export may be told this many bytes are writable.
    unsigned len1 = 64, len2 = 64;
    int fanMap[5] = {0, 1, -1, -1, -1};
};

// One row of the routing table. The functions take the Outs by reference because the expected text
// contains the addresses of its members: call and expected must get the same object, or the two
// texts differ even when the routing is right.
struct Export {
    std::string name;
    std::function<int(Outs&)> call;
    std::function<std::string(Outs&)> expected;  // the recorded slot call
    std::function<int(Outs&)> callWithNull;      // empty when the export has no pointer
};

// Turns one table line into an Export. The function name is stringified for failure messages,
// while call and expected are pasted into lambdas whose parameter is named o, so a row must spell
// its outputs o.f, o.i and so on. Nothing runs while the table is built; the expressions are
// evaluated when a test invokes the lambda. The last argument is pasted as it stands, and a plain
// nullptr there becomes an empty std::function, which the null test skips.
#define EXPORT(fn, call, expected, nullCall)                                                    \
    Export {                                                                                    \
#fn, [](Outs& o) { (void)o; return call; }, [](Outs& o) { (void)o; return expected; }, nullCall \
    }
// Wraps the null variant in the same kind of lambda, again with o as the parameter name, so a row
// can leave its other outputs valid and null just one. The cast to void keeps rows that never
// mention o free of an unused-parameter warning.
#define NULLCALL(call) \
    [](Outs& o) {      \
        (void)o;       \
        return call;   \
    }

// Builds the 47 rows that go to the back-end on any controller type tested here. Two tests pin the
// row counts (50 with the group rows, 31 with a null variant), so adding or removing a row means
// changing those numbers too.
std::vector<Export> slotExports() {
    unsigned* un = nullptr;
    (void)un;
    // Literals in the expected texts carry the type the back-end slot takes, such as 17u or a cast
    // to unsigned short, since callText builds its text from the arguments it is given. Where an
    // export has several outputs, the null variant usually clears just one, and the position
    // varies: the last for GetDevicePowerSchedule, the first for its full-week form, the fifth for
    // HwmGetFanControlFanDataByFan. That shows the check is not limited to the first pointer.
    // Other positions of the same export stay untested.
    return {
        EXPORT(HwmGetTemperature, HwmGetTemperature(5, &o.f), callText("GetTemperature", 5, &o.f),
               NULLCALL(HwmGetTemperature(5, nullptr))),
        EXPORT(HwmGetFanSpeed, HwmGetFanSpeed(2, &o.i[0]), callText("GetFanSpeed", 2, &o.i[0]),
               NULLCALL(HwmGetFanSpeed(2, nullptr))),
        EXPORT(HwmGetVoltage, HwmGetVoltage(3, 100, 200, &o.f), callText("GetVoltage", 3, 100u, 200u, &o.f),
               NULLCALL(HwmGetVoltage(3, 100, 200, nullptr))),
        EXPORT(GPIOnQueryId, GPIOnQueryId(17, 2), callText("GpioQueryId", 17u, 2), nullptr),
        EXPORT(GPIOnGetDirection, GPIOnGetDirection(17, &o.b, 1), callText("GpioGetDirection", 17u, &o.b, 1),
               NULLCALL(GPIOnGetDirection(17, nullptr, 1))),
        EXPORT(GPIOnSetDirection, GPIOnSetDirection(18, true, 3), callText("GpioSetDirection", 18u, true, 3), nullptr),
        EXPORT(GPIOnGetLevel, GPIOnGetLevel(19, &o.b, 4), callText("GpioGetLevel", 19u, &o.b, 4),
               NULLCALL(GPIOnGetLevel(19, nullptr, 4))),
        EXPORT(GPIOnSetLevel, GPIOnSetLevel(20, false, 1), callText("GpioSetLevel", 20u, false, 1), nullptr),
        EXPORT(GPIOnExport, GPIOnExport(2), callText("GpioSetNodeExport", 2), nullptr),
        EXPORT(GetDeviceExtIoSupportByVORDAN, GetDeviceExtIoSupportByVORDAN(&o.b),
               callText("GpioGetExtIoSupportByVORDAN", &o.b), NULLCALL(GetDeviceExtIoSupportByVORDAN(nullptr))),
        EXPORT(SetDevicePowerSchedule, SetDevicePowerSchedule(1, 3, 15, 2, 7, 30, 5, true),
               callText("PowerScheduleSet", 1, 3, 15, 2, 7, 30, 5, true), nullptr),
        EXPORT(GetDevicePowerSchedule, GetDevicePowerSchedule(2, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5]),
               callText("PowerScheduleGet", 2, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5]),
               NULLCALL(GetDevicePowerSchedule(2, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], nullptr))),
        EXPORT(SetDevicePowerScheduleFullWeek,
               SetDevicePowerScheduleFullWeek(4, true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -1, false),
               callText("PowerScheduleSetFullWeek", 4, true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -1, false),
               nullptr),
        EXPORT(GetDevicePowerScheduleFullWeek,
               GetDevicePowerScheduleFullWeek(1, &o.b, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5], &o.i[6],
                                              &o.i[7], &o.i[8], &o.i[9], &o.i[10], &o.i[11], &o.i[12], &o.i[13]),
               callText("PowerScheduleGetFullWeek", 1, &o.b, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5],
                        &o.i[6], &o.i[7], &o.i[8], &o.i[9], &o.i[10], &o.i[11], &o.i[12], &o.i[13]),
               NULLCALL(GetDevicePowerScheduleFullWeek(1, nullptr, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5],
                                                       &o.i[6], &o.i[7], &o.i[8], &o.i[9], &o.i[10], &o.i[11], &o.i[12],
                                                       &o.i[13]))),
        EXPORT(UpdateDeviceBootUpFullWeek, UpdateDeviceBootUpFullWeek(), callText("UpdateDeviceBootUpFullWeekToWmi"),
               nullptr),
        EXPORT(HwmEnableWatchdogTimer, HwmEnableWatchdogTimer(30), callText("EnableWatchdogTimer", 30u), nullptr),
        EXPORT(HwmDisableWatchdogTimer, HwmDisableWatchdogTimer(), callText("DisableWatchdogTimer"), nullptr),
        EXPORT(HwmSetWatchdogTimerValue, HwmSetWatchdogTimerValue(45), callText("SetWatchdogTimerValue", 45u), nullptr),
        EXPORT(HwmGetWatchdogTimerValue, HwmGetWatchdogTimerValue(&o.u[0]), callText("GetWatchdogTimerValue", &o.u[0]),
               NULLCALL(HwmGetWatchdogTimerValue(nullptr))),
        EXPORT(WDogStart, WDogStart(60), callText("StartWatchdog", 60), nullptr),
        EXPORT(WDogStop, WDogStop(), callText("StopWatchdog"), nullptr),
        EXPORT(WDogClearTimer, WDogClearTimer(), callText("ClearWatchdogTimer"), nullptr),
        EXPORT(WDogGetWdtServiceStatus, WDogGetWdtServiceStatus(&o.b), callText("GetWatchdogStatus", &o.b),
               NULLCALL(WDogGetWdtServiceStatus(nullptr))),
        EXPORT(HwmSetFanControlNormalMode, HwmSetFanControlNormalMode(o.fanMap),
               callText("SetFanControlNormalMode", o.fanMap), NULLCALL(HwmSetFanControlNormalMode(nullptr))),
        EXPORT(HwmSetFanControlFanModeWithNsmf, HwmSetFanControlFanModeWithNsmf(o.fanMap, 3),
               callText("SetFanControlFanModeWithNsmf", o.fanMap, 3),
               NULLCALL(HwmSetFanControlFanModeWithNsmf(nullptr, 3))),
        EXPORT(HwmSetFanControlManualModeByFan,
               HwmSetFanControlManualModeByFan(1, 2, 30, 40, 50, 60, 64, 128, 192, 255),
               callText("SetFanControlManualModeByFan", 1u, 2u, 30u, 40u, 50u, 60u, 64u, 128u, 192u, 255u), nullptr),
        EXPORT(HwmSetFanControlManualByFanStep, HwmSetFanControlManualByFanStep(1, 0, 8, o.u, o.u + 1),
               callText("SetFanControlManualByFanStep", 1u, 0u, 8u, o.u, o.u + 1),
               NULLCALL(HwmSetFanControlManualByFanStep(1, 0, 8, o.u, nullptr))),
        EXPORT(HwmSetFanControlData2SioByFan, HwmSetFanControlData2SioByFan(4, 1, 2, 3, 4, 5, 6, 7, 8),
               callText("SetFanControlData2SioByFan", 4u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u), nullptr),
        EXPORT(HwmSetFanControlData2SioByFanStep, HwmSetFanControlData2SioByFanStep(3, 4, o.u, o.u + 4),
               callText("SetFanControlData2SioByFanStep", 3u, 4u, o.u, o.u + 4),
               NULLCALL(HwmSetFanControlData2SioByFanStep(3, 4, nullptr, o.u))),
        EXPORT(HwmGetFanControlFanDataByFan,
               HwmGetFanControlFanDataByFan(2, &o.u[0], &o.u[1], &o.u[2], &o.u[3], &o.u[4], &o.u[5], &o.u[6], &o.u[7]),
               callText("GetFanControlFanDataByFan", 2u, &o.u[0], &o.u[1], &o.u[2], &o.u[3], &o.u[4], &o.u[5], &o.u[6],
                        &o.u[7]),
               NULLCALL(HwmGetFanControlFanDataByFan(2, &o.u[0], &o.u[1], &o.u[2], &o.u[3], nullptr, &o.u[5], &o.u[6],
                                                     &o.u[7]))),
        EXPORT(HwmGetFanControlFanDataByFanStep, HwmGetFanControlFanDataByFanStep(1, 8, o.u, o.u + 1),
               callText("GetFanControlFanDataByFanStep", 1u, 8u, o.u, o.u + 1),
               NULLCALL(HwmGetFanControlFanDataByFanStep(1, 8, nullptr, nullptr))),
        EXPORT(HwmFanControlGetFanModeNum, HwmFanControlGetFanModeNum(&o.i[0]),
               callText("GetFanControlFanModeNum", &o.i[0]), NULLCALL(HwmFanControlGetFanModeNum(nullptr))),
        EXPORT(HwmFanControlSetFanModeNum, HwmFanControlSetFanModeNum(4), callText("SetFanControlFanModeNum", 4),
               nullptr),
        EXPORT(HwmFanControlSetFanMode2Sio, HwmFanControlSetFanMode2Sio(2), callText("SetFanControlFanMode2Sio", 2),
               nullptr),
        EXPORT(HwmGetFanControlNsmfDataByFan,
               HwmGetFanControlNsmfDataByFan(0, &o.u[0], &o.u[1], &o.u[2], &o.u[3], &o.u[4], &o.u[5], &o.u[6], &o.u[7]),
               callText("GetFanControlNsmfDataByFan", 0u, &o.u[0], &o.u[1], &o.u[2], &o.u[3], &o.u[4], &o.u[5], &o.u[6],
                        &o.u[7]),
               NULLCALL(HwmGetFanControlNsmfDataByFan(0, nullptr, &o.u[1], &o.u[2], &o.u[3], &o.u[4], &o.u[5], &o.u[6],
                                                      &o.u[7]))),
        EXPORT(HwmGetFanControlNsmfDataByFanStep, HwmGetFanControlNsmfDataByFanStep(4, 3, 8, o.u, o.u + 1),
               callText("GetFanControlNsmfDataByFanStep", 4u, 3u, 8u, o.u, o.u + 1),
               NULLCALL(HwmGetFanControlNsmfDataByFanStep(4, 3, 8, o.u, nullptr))),
        EXPORT(HwmGetFanControlCapability, HwmGetFanControlCapability(&o.i[0], &o.i[1], &o.i[2], &o.i[3]),
               callText("GetFanControlCapability", &o.i[0], &o.i[1], &o.i[2], &o.i[3]),
               NULLCALL(HwmGetFanControlCapability(&o.i[0], &o.i[1], nullptr, &o.i[3]))),
        EXPORT(HwmGetFanControlFanSupportByNsmf, HwmGetFanControlFanSupportByNsmf(3, &o.b),
               callText("GetFanSupportByNsmf", 3u, &o.b), NULLCALL(HwmGetFanControlFanSupportByNsmf(3, nullptr))),
        EXPORT(HwmEnableUsbPowerSingle, HwmEnableUsbPowerSingle(2, true), callText("EnableUsbPowerSingle", 2, true),
               nullptr),
        EXPORT(HwmEnableUsbPowerGroup, HwmEnableUsbPowerGroup(0x0f, 0x05),
               callText("EnableUsbPowerGroup", (unsigned short)0x0f, (unsigned short)0x05), nullptr),
        EXPORT(HwmGetSupportedSwitchBitMap, HwmGetSupportedSwitchBitMap(&o.us),
               callText("GetSupportedSwitchBitMap", &o.us), NULLCALL(HwmGetSupportedSwitchBitMap(nullptr))),
        EXPORT(HwmGetUsbPowerStatusSingle, HwmGetUsbPowerStatusSingle(1, &o.b),
               callText("GetUsbPowerStatusSingle", 1, &o.b), NULLCALL(HwmGetUsbPowerStatusSingle(1, nullptr))),
        EXPORT(HwmGetUsbPowerStatusGroup, HwmGetUsbPowerStatusGroup(0x3, &o.us),
               callText("GetUsbPowerStatusGroup", (unsigned short)3, &o.us),
               NULLCALL(HwmGetUsbPowerStatusGroup(3, nullptr))),
        EXPORT(HwmGetUsbPowerAvailableUsbPort, HwmGetUsbPowerAvailableUsbPort(1, o.text, 64),
               callText("GetUsbPowerAvailableUsbPort", 1, static_cast<void*>(o.text), 64),
               NULLCALL(HwmGetUsbPowerAvailableUsbPort(1, nullptr, 64))),
        EXPORT(HwmGetUsbPowerCorrespondingSwitch, HwmGetUsbPowerCorrespondingSwitch(o.text, &o.i[0]),
               callText("GetUsbPowerCorrespondingSwitch", static_cast<const void*>(o.text), &o.i[0]),
               NULLCALL(HwmGetUsbPowerCorrespondingSwitch(nullptr, &o.i[0]))),
        EXPORT(HwmGetIsAllUsbPortDisableBySwitch, HwmGetIsAllUsbPortDisableBySwitch(&o.b, 2),
               callText("IsAllUsbPortDisableBySwitch", &o.b, 2),
               NULLCALL(HwmGetIsAllUsbPortDisableBySwitch(nullptr, 2))),
        EXPORT(HwmGetIsAllUsbPortDisableByGroup, HwmGetIsAllUsbPortDisableByGroup(&o.b, 0x6),
               callText("IsAllUsbPortDisableByGroup", &o.b, (unsigned short)6),
               NULLCALL(HwmGetIsAllUsbPortDisableByGroup(nullptr, 6))),
    };
}

// The Kyb-EC sensor groups (a guard of their own).
std::vector<Export> groupExports() {
    // The three rows null a different argument each: the first length, the first buffer, then the
    // second buffer. The casts to void pointer make callText receive plain addresses instead of C
    // strings, so the comparison is about which buffer was passed and not about its text.
    return {
        EXPORT(TeskIoGetSupportedTemperatureGroup,
               TeskIoGetSupportedTemperatureGroup(o.text, o.names, &o.len1, &o.len2),
               callText("GetSupportedTemperatureGroup", static_cast<void*>(o.text), static_cast<void*>(o.names),
                        &o.len1, &o.len2),
               NULLCALL(TeskIoGetSupportedTemperatureGroup(o.text, o.names, nullptr, &o.len2))),
        EXPORT(TeskIoGetSupportedFanSpeedGroup, TeskIoGetSupportedFanSpeedGroup(o.text, o.names, &o.len1, &o.len2),
               callText("GetSupportedFanSpeedGroup", static_cast<void*>(o.text), static_cast<void*>(o.names), &o.len1,
                        &o.len2),
               NULLCALL(TeskIoGetSupportedFanSpeedGroup(nullptr, o.names, &o.len1, &o.len2))),
        EXPORT(TeskIoGetSupportedVoltageGroup, TeskIoGetSupportedVoltageGroup(o.text, o.names, &o.len1, &o.len2),
               callText("GetSupportedVoltageGroup", static_cast<void*>(o.text), static_cast<void*>(o.names), &o.len1,
                        &o.len2),
               NULLCALL(TeskIoGetSupportedVoltageGroup(o.text, nullptr, &o.len1, &o.len2))),
    };
}

#undef EXPORT
#undef NULLCALL

// Shared by the routing tests: they initialise the library through a public Init function, swap
// the active back-end for a recorder, call exports and then compare the recorder's calls.
class Exports : public BoardioTest {
protected:
    // The active back-end of a fresh controller becomes a recorder.
    RecordingBackEnd* recordOn(IO_TYPE slot) {
        // Needs a live controller, so call it after a successful Init. The slot has to be the
        // active one, otherwise the exports go on to the original back-end and the recorder stays
        // empty.
        auto rec = std::make_unique<RecordingBackEnd>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // Ownership goes with the move, so the caller must not delete the recorder, nor use it
        // once the controller has been torn down.
        RecordingBackEnd* raw = rec.get();
        currentIoController()->ReplaceBackEndForTesting(slot, std::move(rec));
        return raw;
    }
};

// With no controller an export has nothing to route to and must return 0 and log one error. Two
// rounds cover both ways of having none: never initialised, and initialised then released.
TEST_F(Exports, WithoutAControllerEveryBoundExportFailsWithTheErrorLine) {
    auto all = slotExports();
    for (auto& e : groupExports()) all.push_back(e);
    // 47 slot rows plus 3 group rows. A row lost from either table would otherwise just shrink the
    // test without a failure.
    ASSERT_EQ(all.size(), 50u);
    for (int round = 0; round < 2; ++round) {
        // The count below is exact, so lines from the previous round and from its Init and Uninit
        // have to go first.
        clearLog();
        Outs o;
        for (const auto& e : all) EXPECT_EQ(e.call(o), 0) << e.name;
        // One line per call means 50 lines a round: an export that fails silently or logs twice
        // breaks the equality. The text must match the log letter for letter, spelling included.
        EXPECT_EQ(logCount("[error] [TeskIoLib] : No avaiable gPtrIoControl"), all.size());
        // And again after a controller came and went.
        ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
        // After round 0 this creates the state that round 1 examines, a controller that has gone;
        // after round 1 it leaves no controller behind.
        UninitTeskIoLib();
    }
}

// A call must arrive once, with the same values and the same pointers, and the back-end's result
// must come back untouched. The group exports are left out because they answer -2 on a Super I/O
// controller.
TEST_F(Exports, BoundExportsReachTheirSlotUnchanged) {
    ASSERT_EQ(InitTeskIoLib_SIO(5, GPIO_TYPE_SIO), 1);
    RecordingBackEnd* rec = recordOn(SIO);
    for (const auto& e : slotExports()) {
        // A fresh Outs per row keeps rows independent, and this one object serves both the call
        // and the expected text, so the addresses in them can match.
        Outs o;
        rec->calls.clear();
        EXPECT_EQ(e.call(o), kRecordedResult) << e.name;
        // An ASSERT rather than an EXPECT, since the next line indexes element 0 and would read
        // past the end of an empty list.
        ASSERT_EQ(rec->calls.size(), 1u) << e.name;
        EXPECT_EQ(rec->calls[0], e.expected(o)) << e.name;
    }
}

// A null output must be answered with -1 before the back-end sees the call. The Kyb controller is
// chosen because the group exports reach their slot there; on the other types tested they answer
// -2, which would hide the result wanted here.
TEST_F(Exports, NullOutputsGiveMinusOneWithoutReachingTheBackEnd) {
    ASSERT_EQ(InitTeskIoLib_KYB_EC(), 1);
    RecordingBackEnd* rec = recordOn(KYB_EC);
    int checked = 0;
    auto all = slotExports();
    for (auto& e : groupExports()) all.push_back(e);
    for (const auto& e : all) {
        // An empty function marks a row whose export takes no pointer, and calling it would throw
        // std::bad_function_call.
        if (!e.callWithNull) continue;
        Outs o;
        EXPECT_EQ(e.callWithNull(o), -1) << e.name;
        ++checked;
    }
    // The recorder is never cleared in the loop, so this single check covers the null calls of the
    // whole table.
    EXPECT_TRUE(rec->calls.empty());
    // 28 slot rows and 3 group rows have a null variant. The count fails if a row loses its
    // variant, which the skip above would otherwise pass over in silence.
    EXPECT_EQ(checked, 31);
}

// The group exports have two outcomes: -2 with no back-end call on a Super I/O controller or the
// two EC boards, and normal routing on a Kyb controller.
TEST_F(Exports, SensorGroupsAnswerOnlyOnAKybController) {
    const std::function<int()> inits[] = {
        [] { return InitTeskIoLib_SIO(0, GPIO_TYPE_SIO); },
        [] { return InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC); },
        [] { return InitTeskIoLib_EC(EC_5125_BOARD3, GPIO_TYPE_EC); },
    };
    for (const auto& init : inits) {
        ASSERT_EQ(init(), 1);
        // Which slot is active is asked of the controller, not assumed from the Init call, so the
        // recorder surely replaces the back-end the exports would use.
        IO_TYPE active = currentIoController()->ioType();
        RecordingBackEnd* rec = recordOn(active);
        for (const auto& e : groupExports()) {
            Outs o;
            EXPECT_EQ(e.call(o), -2) << e.name << " on " << IoController::TransIo_TypeToString(active);
        }
        // Has to run before the Uninit below, because rec points into the controller that is about
        // to be released.
        EXPECT_TRUE(rec->calls.empty());
        // Each kind of controller starts from a clean state, and the last pass leaves none in
        // place for the Kyb initialisation that follows.
        UninitTeskIoLib();
    }
    ASSERT_EQ(InitTeskIoLib_KYB_EC(), 1);
    RecordingBackEnd* rec = recordOn(KYB_EC);
    for (const auto& e : groupExports()) {
        Outs o;
        rec->calls.clear();
        EXPECT_EQ(e.call(o), kRecordedResult) << e.name;
        ASSERT_EQ(rec->calls.size(), 1u);
        EXPECT_EQ(rec->calls[0], e.expected(o));
    }
}

// GPIO_TYPE_NOT_SUPPORT blocks the level, direction, export and external I/O calls with -2, while
// GPIOnQueryId still goes through. The pointers passed are valid, so the -2 cannot be confused
// with the -1 for a null output.
TEST_F(Exports, ABoardWithoutGpioAnswersMinusTwoBeforeTheBackEnd) {
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_NOT_SUPPORT), 1);
    RecordingBackEnd* rec = recordOn(EC);
    bool b = false;
    EXPECT_EQ(GPIOnSetLevel(3, true, 1), -2);
    EXPECT_EQ(GPIOnGetLevel(3, &b, 1), -2);
    EXPECT_EQ(GPIOnSetDirection(3, true, 1), -2);
    EXPECT_EQ(GPIOnGetDirection(3, &b, 1), -2);
    EXPECT_EQ(GPIOnExport(1), -2);
    EXPECT_EQ(GetDeviceExtIoSupportByVORDAN(&b), -2);
    // Checked before the query below, which does record a call.
    EXPECT_TRUE(rec->calls.empty());
    // The one GPIO export here that does not depend on the board's GPIO type.
    EXPECT_EQ(GPIOnQueryId(3, 1), kRecordedResult);
    // Comparing the whole list, not just its last entry, shows again that the refused calls left
    // no trace.
    EXPECT_EQ(rec->calls, std::vector<std::string>{callText("GpioQueryId", 3u, 1)});
}

// Slot 34's own behaviour: it runs slot 35 and takes no lock itself.
class OnlySlot35 : public RecordingBackEnd {
public:
    // Calls the base implementation instead of recording, so that the remaining overrides of the
    // recorder capture what the base code calls in turn.
    int SetFanControlFanMode2Sio(int mode) override { return IoControlBase::SetFanControlFanMode2Sio(mode); }
};

// Holds a CMutex across the export call. If the slot took the same lock it would have to wait, and
// the wait would show in the log.
TEST_F(Exports, FanMode2SioRunsTheModeForCurrentSlotWithoutALockOfItsOwn) {
    board().setVirtualSleep(true);
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    // Built by hand because recordOn creates a plain RecordingBackEnd, which would record slot 34
    // itself and never run the base code.
    auto backEnd = std::make_unique<OnlySlot35>();
    OnlySlot35* rec = backEnd.get();
    currentIoController()->ReplaceBackEndForTesting(SIO, std::move(backEnd));
    // Locked only after the controller and back-end are set up, so the lock is held for nothing
    // but the call under test.
    CMutex held("Test");
    ASSERT_EQ(held.lock(), 0);
    // The value comes from the recorder's slot 35 and must pass back through the base method and
    // the export unchanged.
    EXPECT_EQ(HwmFanControlSetFanMode2Sio(3), kRecordedResult);
    held.unlock();
    // Just one entry, with mode 3 handed on: the outer slot is absent since its override does not
    // record.
    EXPECT_EQ(rec->calls, std::vector<std::string>{callText("SetFanControlFanModeForCurrent", 3)});
    EXPECT_FALSE(logHas("Continue to wait mutex"));
}

}  // namespace
