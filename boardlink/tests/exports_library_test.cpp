// libboardlink.so: what it exports and links, and the handle interface's
// own rules (null handle, one client per process, no daemon).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_workdir.h"
#include "boardlink/boardlink.h"
#include "handle_names.h"
#include "platform/process.h"
#include "queue_quota.h"

namespace {

// Exactly the handle interface: libboardmgr's sixty functions, its own
// creation and disposal, and registration; only functions.
TEST(BoardlinkSharedLibrary, ExportsExactlyTheHandleInterface) {
    // These three names are not in kHandleFunctions, so they are put in by hand before the shared
    // list is added.
    std::set<std::string> interface = {"CreateTeskCHwIoManagerApiClass", "DisposeTeskCHwIoMgrApiClass",
                                       "_IsBridgeServiceReady"};
    for (auto name : boardmgr_test::kHandleFunctions) interface.emplace(name);
    // 3 names here and 60 from the list make 63. A set drops duplicates, so a name repeated in the
    // list would give a smaller size and stop the test before it compares against a wrong
    // interface.
    ASSERT_EQ(interface.size(), 63u);
    // nm -D reads the dynamic symbol table, which is what a program linking the library sees;
    // --defined-only leaves out the symbols the library imports.
    auto r = platform::spawnAndCapture({"nm", "-D", "--defined-only", BOARDLINK_SO}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    // Each line of nm has an address, a type letter and a name. T is a global function; any other
    // letter, such as W for a weak symbol or D for data, goes to others, so a C++ template
    // instantiation left visible fails the test even though it is code.
    std::set<std::string> functions, others;
    std::istringstream in(r.output);
    std::string address, type, name;
    while (in >> address >> type >> name) (type == "T" ? functions : others).insert(name);
    // Equality works both ways: a function dropped from the library fails here just as an extra
    // one does.
    EXPECT_EQ(functions, interface);
    // The message is built only when the check fails, and then others has at least one element, so
    // begin() can be read.
    EXPECT_TRUE(others.empty()) << "also exported: " << *others.begin();
}

// readelf -d prints the dynamic section, which holds the library's own soname and the libraries it
// needs directly. What those libraries need in turn is not listed.
TEST(BoardlinkSharedLibrary, LinksNoLibraryOfTheSuite) {
    auto r = platform::spawnAndCapture({"readelf", "-d", BOARDLINK_SO}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    // readelf puts the name in square brackets; searching with them makes the soname match as a
    // whole, version suffix included.
    EXPECT_NE(r.output.find("[libboardlink.so.0]"), std::string::npos) << r.output;
    // A plain search over the whole output, so one of these names anywhere in the dynamic section
    // fails, whatever version suffix follows it.
    for (const char* suite : {"libboardio", "libboardmgr", "libhdmictl", "libwdtctl"})
        EXPECT_EQ(r.output.find(suite), std::string::npos) << suite;
}

// Runs each handle test on a fresh emulated board, with the working directory tied to that board's
// root for as long as the test lasts.
class BoardlinkHandle : public emu::testing::BoardTest {
protected:
    // The base SetUp has to run before WorkInBoard is made, since that takes the root of the
    // board.
    void SetUp() override {
        boardlink::testing::useSmallQueues();
        BoardTest::SetUp();
        work_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    // The reverse of SetUp. Without the explicit reset, work_ would live until the fixture's
    // destructor, which runs after BoardTest::TearDown.
    void TearDown() override {
        work_.reset();
        BoardTest::TearDown();
    }
    // Held by pointer so that it can begin in SetUp and end in TearDown rather than with the
    // fixture object.
    std::unique_ptr<boardlink::testing::WorkInBoard> work_;
};

// Every output a function could write, filled with a pattern.
struct Outputs {
    // The full-week schedule getter needs the most integers, 14 of these 16.
    int i[16];
    // The calls by fan step use this as two lists of eight, starting at u and u + 8.
    unsigned int u[16];
    float f = 123.5f;
    bool flag = true;
    // The group getters take two texts, so they get the halves starting at 0 and 32; the USB port
    // getter gets all 64 bytes.
    char text[64];
    unsigned char bytes[16];
    // Every new object holds the same values, so a fresh Outputs() serves as the expected state
    // after a call. The patterns are not zero, so a function that clears its outputs before it
    // looks at the handle is caught too.
    Outputs() {
        for (auto& v : i) v = 0x5a5a5a5a;
        for (auto& v : u) v = 0xa5a5a5a5u;
        std::memset(text, 'T', sizeof text);
        std::memset(bytes, 0xb7, sizeof bytes);
    }
    // Compared member by member, because a memcmp of the whole struct would also read padding
    // bytes, whose values are not fixed. The float may be compared exactly, as it is only ever set
    // to the same constant. A member added to the struct must be added here as well.
    bool operator==(const Outputs& o) const {
        return std::memcmp(i, o.i, sizeof i) == 0 && std::memcmp(u, o.u, sizeof u) == 0 && f == o.f && flag == o.flag &&
               std::memcmp(text, o.text, sizeof text) == 0 && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

// The name is used for the failure trace and for the check that the table is complete. Only the
// name is compared there, so each lambda must call the function it is listed under.
struct NullHandleCall {
    const char* function;
    std::function<int(Outputs&)> call;
};

// Each `_` function once, with a null handle and every output in `o`.
std::vector<NullHandleCall> nullHandleCalls() {
    using O = Outputs;
    // The lambdas capture this by value. They run after the function has returned, when a
    // reference to it would dangle.
    void* const h = nullptr;
    return {
        {"_IsBridgeServiceReady", [=](O& o) { return _IsBridgeServiceReady(h, &o.flag); }},
        {"_Beep", [=](O&) { return _Beep(h, 1000, 10); }},
        {"_HwmBoardStrGetData", [=](O& o) { return _HwmBoardStrGetData(h, 1, o.text, &o.u[0]); }},
        {"_DisplayBackLightGetEnable", [=](O& o) { return _DisplayBackLightGetEnable(h, 0, &o.u[0]); }},
        {"_DisplayBackLightSetEnable", [=](O&) { return _DisplayBackLightSetEnable(h, 0, 1); }},
        {"_DisplayGetBrightness", [=](O& o) { return _DisplayGetBrightness(h, 0, &o.u[0]); }},
        {"_DisplaySetBrightness", [=](O&) { return _DisplaySetBrightness(h, 0, 50); }},
        {"_IsModelSupported", [=](O& o) { return _IsModelSupported(h, &o.flag); }},
        {"_HwmGetTemperature", [=](O& o) { return _HwmGetTemperature(h, 1, &o.f); }},
        {"_HwmGetFanSpeed", [=](O& o) { return _HwmGetFanSpeed(h, 1, &o.i[0]); }},
        {"_HwmGetVoltage", [=](O& o) { return _HwmGetVoltage(h, 1, &o.f); }},
        {"_GetSupportedVoltageGroup",
         [=](O& o) { return _GetSupportedVoltageGroup(h, o.text, o.text + 32, &o.u[0], &o.u[1]); }},
        {"_GetSupportedTemperatureGroup",
         [=](O& o) { return _GetSupportedTemperatureGroup(h, o.text, o.text + 32, &o.u[0], &o.u[1]); }},
        {"_GetSupportedFanSpeedGroup",
         [=](O& o) { return _GetSupportedFanSpeedGroup(h, o.text, o.text + 32, &o.u[0], &o.u[1]); }},
        {"_GetDeviceProductInfo", [=](O& o) { return _GetDeviceProductInfo(h, &o.i[0]); }},
        {"_GetGpioPinType", [=](O& o) { return _GetGpioPinType(h, &o.i[0]); }},
        {"_GetDevicePowerSchedule",
         [=](O& o) { return _GetDevicePowerSchedule(h, 1, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5]); }},
        {"_SetDevicePowerSchedule", [=](O&) { return _SetDevicePowerSchedule(h, 1, 2, 0, 0, 8, 0, 0, false); }},
        {"_GetDevicePowerScheduleFullWeek",
         [=](O& o) {
             // Fourteen integers, i[0] to i[13], follow the flag; each output has a slot of its
             // own.
             int* i = o.i;
             return _GetDevicePowerScheduleFullWeek(h, 1, &o.flag, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6],
                                                    &i[7], &i[8], &i[9], &i[10], &i[11], &i[12], &i[13]);
         }},
        {"_SetDevicePowerScheduleFullWeek",
         [=](O&) {
             return _SetDevicePowerScheduleFullWeek(h, 1, true, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, false);
         }},
        {"_GetFunctionSupport", [=](O& o) { return _GetFunctionSupport(h, &o.flag, 5); }},
        {"_GetFanControlFanMode", [=](O& o) { return _GetFanControlFanMode(h, &o.i[0]); }},
        {"_SetFanControlFanMode", [=](O&) { return _SetFanControlFanMode(h, 1); }},
        {"_GetFanControlFanSupport", [=](O& o) { return _GetFanControlFanSupport(h, 0, &o.flag); }},
        {"_SetFanControlNormalMode", [=](O&) { return _SetFanControlNormalMode(h); }},
        {"_SetFanControlFanModeWithNsmf", [=](O&) { return _SetFanControlFanModeWithNsmf(h, 1); }},
        {"_SetFanControlManualModeByFan",
         [=](O&) { return _SetFanControlManualModeByFan(h, 0, 30, 40, 50, 60, 64, 128, 192, 255); }},
        {"_SetFanControlManualByFanStep",
         [=](O& o) { return _SetFanControlManualByFanStep(h, 0, 4, o.u, o.u + 8); }},
        {"_GetFanControlFanDataByFan",
         [=](O& o) {
             // Eight separate outputs, unlike the step variant, which takes two lists.
             unsigned int* u = o.u;
             return _GetFanControlFanDataByFan(h, 0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
         }},
        {"_GetFanControlFanDataByFanStep", [=](O& o) { return _GetFanControlFanDataByFanStep(h, 0, 4, o.u, o.u + 8); }},
        {"_GetFanControlNsmfDataByFan",
         [=](O& o) {
             unsigned int* u = o.u;
             return _GetFanControlNsmfDataByFan(h, 0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
         }},
        {"_GetFanControlNsmfDataByFanStep",
         [=](O& o) { return _GetFanControlNsmfDataByFanStep(h, 0, 1, 4, o.u, o.u + 8); }},
        {"_GetFanControlCapability",
         [=](O& o) { return _GetFanControlCapability(h, &o.i[0], &o.i[1], &o.i[2], &o.i[3]); }},
        {"_GetWatchdogCapability", [=](O& o) { return _GetWatchdogCapability(h, &o.i[0], &o.i[1], &o.i[2]); }},
        {"_DisableWatchdogTimer", [=](O&) { return _DisableWatchdogTimer(h); }},
        {"_SetWatchdogTimerValue", [=](O&) { return _SetWatchdogTimerValue(h, 30); }},
        {"_GetWatchdogTimerValue", [=](O& o) { return _GetWatchdogTimerValue(h, &o.u[0]); }},
        {"_WDogStart", [=](O&) { return _WDogStart(h, false, 0, 10, 30); }},
        {"_WDogStop", [=](O&) { return _WDogStop(h); }},
        {"_WDogClearTimer", [=](O&) { return _WDogClearTimer(h); }},
        {"_WDogGetWdtServiceStatus", [=](O& o) { return _WDogGetWdtServiceStatus(h, &o.flag); }},
        {"_GetWdtConfigData", [=](O& o) { return _GetWdtConfigData(h, &o.i[0], &o.i[1], &o.i[2], &o.i[3]); }},
        {"_GPIOQueryId", [=](O& o) { return _GPIOQueryId(h, 1, &o.u[0], &o.u[1]); }},
        {"_GPIOGetDirection", [=](O& o) { return _GPIOGetDirection(h, 1, 1, &o.u[0]); }},
        {"_GPIOSetDirection", [=](O&) { return _GPIOSetDirection(h, 1, 1, 0); }},
        {"_GPIOGetLevel", [=](O& o) { return _GPIOGetLevel(h, 1, 1, &o.u[0]); }},
        {"_GPIOSetLevel", [=](O&) { return _GPIOSetLevel(h, 1, 1, 1); }},
        {"_GPIOExportSysNode", [=](O&) { return _GPIOExportSysNode(h); }},
        {"_I2CGetBusCap", [=](O& o) { return _I2CGetBusCap(h, 1, &o.u[0]); }},
        {"_I2CProbeDevice", [=](O&) { return _I2CProbeDevice(h, 1, 0x50); }},
        {"_I2CAccess", [=](O& o) { return _I2CAccess(h, 1, 0x50, 2, o.bytes, 1, 3, o.bytes + 8); }},
        {"_I2CAccessRaw", [=](O& o) { return _I2CAccessRaw(h, 1, 0x50, 1, o.bytes, 2, o.bytes + 8); }},
        {"_GetUsbPowerStatusBySingle", [=](O& o) { return _GetUsbPowerStatusBySingle(h, 1, &o.flag); }},
        {"_GetUsbPowerStatusByGroup", [=](O& o) { return _GetUsbPowerStatusByGroup(h, &o.u[0]); }},
        {"_GetUsbPowerSWSupport", [=](O& o) { return _GetUsbPowerSWSupport(h, &o.u[0]); }},
        {"_SetUsbPowerBySingle", [=](O&) { return _SetUsbPowerBySingle(h, 1, true); }},
        {"_SetUsbPowerByGroup", [=](O&) { return _SetUsbPowerByGroup(h, 3); }},
        {"_RefreshUsbPowerBySingle", [=](O&) { return _RefreshUsbPowerBySingle(h, 1, 10); }},
        {"_RefreshUsbPowerByGroup", [=](O&) { return _RefreshUsbPowerByGroup(h, 3, 10); }},
        {"_GetUsbPowerAvailableUsbPort",
         [=](O& o) { return _GetUsbPowerAvailableUsbPort(h, 1, o.text, static_cast<int>(sizeof o.text)); }},
        {"_GetUsbPowerCorrespondingSwitch",
         [=](O& o) {
             // A local array gives the call a name in writable memory; it is an input, so it is
             // not part of Outputs.
             char name[] = "USB1";
             return _GetUsbPowerCorrespondingSwitch(h, name, &o.i[0]);
         }},
    };
}

// Each call gets its own Outputs, so a write by one function cannot hide or spoil the result of
// the next.
TEST_F(BoardlinkHandle, NullHandleGivesZeroAndTouchesNothing) {
    std::set<std::string> called;
    for (const NullHandleCall& c : nullHandleCalls()) {
        // Names the function in any failure below, since the checks are the same lines for the
        // whole table.
        SCOPED_TRACE(c.function);
        Outputs o;
        // 0 is the answer to a null handle alone: a live handle without a daemon gives -65535, as
        // the next test shows.
        EXPECT_EQ(c.call(o), 0);
        EXPECT_TRUE(o == Outputs());
        called.insert(c.function);
    }
    // Each of the 61 functions.
    std::set<std::string> all = {"_IsBridgeServiceReady"};
    // 60 names and _IsBridgeServiceReady make the 61. A function added to kHandleFunctions without
    // a line in nullHandleCalls() fails the comparison below. Creation and disposal stay out, as
    // neither fits the table.
    for (auto name : boardmgr_test::kHandleFunctions) all.emplace(name);
    EXPECT_EQ(called, all);
    // Disposal gives nothing back to check; the test is that the call returns.
    DisposeTeskCHwIoMgrApiClass(nullptr);
}

// The queue names are per process: a second handle while one lives is
// refused; after disposal a new one works.
TEST_F(BoardlinkHandle, OneClientPerProcessAndNoDaemon) {
    // The handle is made although no daemon runs; its absence only shows when the service is asked
    // for.
    void* first = CreateTeskCHwIoManagerApiClass();
    ASSERT_NE(first, nullptr);
    // The refusal is a null handle, and it leaves the first client in place, as the next call on
    // it shows.
    EXPECT_EQ(CreateTeskCHwIoManagerApiClass(), nullptr);
    bool flag = false;
    EXPECT_EQ(_IsBridgeServiceReady(first, &flag), -65535);  // no "/MQ_PID"
    EXPECT_FALSE(flag);
    // Must come before the second creation: while this client lives, another is refused.
    DisposeTeskCHwIoMgrApiClass(first);

    void* again = CreateTeskCHwIoManagerApiClass();
    ASSERT_NE(again, nullptr);
    // The same answer as from the first handle, so the new client gets as far as the old one did
    // and not merely a non-null pointer.
    EXPECT_EQ(_IsBridgeServiceReady(again, &flag), -65535);
    DisposeTeskCHwIoMgrApiClass(again);
    // Checked after both disposals, so that it covers the whole life of the two clients.
    EXPECT_TRUE(board().violations().empty());
}

}  // namespace
