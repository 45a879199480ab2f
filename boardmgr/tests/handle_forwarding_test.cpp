// The handle interface: each of the sixty functions called through a handle
// does what the manager operation it forwards to does when called directly:
// the same result, the same outputs, the same log lines and outside tool
// calls. With a null handle every function gives 0 and touches nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "boardmgr/hw_io_handle.h"
#include "core/exports_common.h"
#include "fwsetup/wmi_control.h"
#include "handle/handle_cell.h"
#include "handle_names.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;

// Every output a function could write, filled with a pattern.
struct Outputs {
    int i[16];
    // The eight-step fan getters need the full sixteen: one array goes to u[0] to u[7], the other
    // to u[8] to u[15]. Shrinking this would let those rows write past the end.
    unsigned int u[16];
    float f = 123.5f;
    bool flag = true;
    char text[64];
    char names[256];
    unsigned char bytes[16];
    // Both runs of a row must start from identical bytes, and the arrays have no initial values of
    // their own. The patterns also make a stray write visible: an output that one side writes and
    // the other leaves alone no longer matches, which zeros could hide when the value written is
    // 0.
    Outputs() {
        for (auto& v : i) v = 0x5a5a5a5a;
        for (auto& v : u) v = 0xa5a5a5a5u;
        std::memset(text, 'T', sizeof text);
        std::memset(names, 'N', sizeof names);
        std::memset(bytes, 0xb7, sizeof bytes);
    }
    // Compares member by member, because padding bytes in the struct are not set by the
    // constructor and a memcmp over the whole object could differ for no reason. The text arrays
    // are compared to their full size, so bytes written after a terminating zero count as well.
    bool operator==(const Outputs& o) const {
        return std::memcmp(i, o.i, sizeof i) == 0 && std::memcmp(u, o.u, sizeof u) == 0 && f == o.f && flag == o.flag &&
               std::memcmp(text, o.text, sizeof text) == 0 && std::memcmp(names, o.names, sizeof names) == 0 &&
               std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

// Curves and bytes the setters read.
struct Inputs {
    // Both curves rise at every step and share no position with equal values, so a forwarder that
    // swapped the two pointers would hand over different data. The rows pass them with a count of
    // 8 and again with 6, which covers only the leading entries.
    unsigned int temperatures[8] = {30, 40, 50, 60, 70, 80, 90, 100};
    unsigned int duties[8] = {50, 100, 150, 200, 220, 230, 240, 255};
    unsigned char writeBytes[4] = {0x10, 0x20, 0x30, 0x40};
    char portName[16] = "usb1";
};

// One comparison: the same operation once through the C function and once on the manager. Both
// callables must pass the same arguments and use the same members of Outputs, or the row fails
// although the forwarding is right. A row that needs no lengths leaves out the last member and
// gets the default, which does nothing.
struct Row {
    const char* function;  // the handle function the row calls
    std::function<int(void*, Outputs&)> viaHandle;
    std::function<int(TeskCHwIoManager&, Outputs&)> direct;
    // Sets the in/out lengths before either call.
    std::function<void(Outputs&)> prepare = [](Outputs&) {};
};

// Builds the table afresh on each call. Some rows keep pointers or a reference into the inputs, so
// the Inputs object must outlive the returned vector. The order of rows matters: they run one
// after another on the same board, and a getter often follows the setter whose effect it reads, as
// with the watchdog value 45. A function may have several rows with different arguments.
std::vector<Row> rows(Inputs& in) {
    unsigned int* t = in.temperatures;
    unsigned int* d = in.duties;
    unsigned char* wb = in.writeBytes;
    using M = TeskCHwIoManager;
    using O = Outputs;
    // These functions read the lengths before writing them, so the pattern from the constructor
    // would be taken as a huge buffer size. This sets the true ones: u[0] to 64 for text and u[1]
    // to 256 for names.
    auto fullLengths = [](O& o) { o.u[0] = sizeof o.text, o.u[1] = sizeof o.names; };
    return {
        // --- identification, product and features
        {"_IsModelSupported", [](void* h, O& o) { return _IsModelSupported(h, &o.flag); },
         [](M& m, O& o) {
             // The manager returns the answer itself, while the handle function writes it through
             // a pointer and returns a status. The direct side therefore stores the flag and gives
             // 1 by hand, so that the two can be compared.
             o.flag = m.isModelSupported();
             return 1;
         }},
        {"_GetFunctionSupport", [](void* h, O& o) { return _GetFunctionSupport(h, &o.flag, 4); },
         [](M& m, O& o) { return m.GetFunctionSupport(4, &o.flag); }},
        {"_GetFunctionSupport", [](void* h, O& o) { return _GetFunctionSupport(h, &o.flag, 7); },
         [](M& m, O& o) { return m.GetFunctionSupport(7, &o.flag); }},
        {"_GetFunctionSupport", [](void* h, O& o) { return _GetFunctionSupport(h, &o.flag, 9); },
         [](M& m, O& o) { return m.GetFunctionSupport(9, &o.flag); }},
        {"_GetDeviceProductInfo", [](void* h, O& o) { return _GetDeviceProductInfo(h, &o.i[0]); },
         [](M& m, O& o) { return m.GetProductInfo(&o.i[0]); }},
        {"_GetGpioPinType", [](void* h, O& o) { return _GetGpioPinType(h, &o.i[0]); },
         [](M& m, O& o) { return m.GetGpioPinType(&o.i[0]); }},

        // --- sensors
        {"_HwmGetTemperature", [](void* h, O& o) { return _HwmGetTemperature(h, 2, &o.f); },
         [](M& m, O& o) { return m.HwmGetTemperature(2, &o.f); }},
        {"_HwmGetTemperature", [](void* h, O& o) { return _HwmGetTemperature(h, 50, &o.f); },
         [](M& m, O& o) { return m.HwmGetTemperature(50, &o.f); }},
        {"_HwmGetFanSpeed", [](void* h, O& o) { return _HwmGetFanSpeed(h, 1, &o.i[0]); },
         [](M& m, O& o) { return m.HwmGetFanSpeed(1, &o.i[0]); }},
        {"_HwmGetVoltage", [](void* h, O& o) { return _HwmGetVoltage(h, 3, &o.f); },
         [](M& m, O& o) { return m.HwmGetVoltage(3, &o.f); }},
        {"_GetSupportedVoltageGroup",
         [](void* h, O& o) { return _GetSupportedVoltageGroup(h, o.text, o.names, &o.u[0], &o.u[1]); },
         [](M& m, O& o) { return m.HwmGetSupportedVoltageGroup(o.text, o.names, &o.u[0], &o.u[1]); }, fullLengths},
        {"_GetSupportedTemperatureGroup",
         [](void* h, O& o) { return _GetSupportedTemperatureGroup(h, o.text, o.names, &o.u[0], &o.u[1]); },
         [](M& m, O& o) { return m.HwmGetSupportedTemperatureGroup(o.text, o.names, &o.u[0], &o.u[1]); }, fullLengths},
        {"_GetSupportedTemperatureGroup",  // too small: the lengths needed come back
         [](void* h, O& o) { return _GetSupportedTemperatureGroup(h, o.text, o.names, &o.u[0], &o.u[1]); },
         [](M& m, O& o) { return m.HwmGetSupportedTemperatureGroup(o.text, o.names, &o.u[0], &o.u[1]); },
         [](O& o) { o.u[0] = 2, o.u[1] = 2; }},
        {"_GetSupportedFanSpeedGroup",
         [](void* h, O& o) { return _GetSupportedFanSpeedGroup(h, o.text, o.names, &o.u[0], &o.u[1]); },
         [](M& m, O& o) { return m.HwmGetSupportedFanSpeedGroup(o.text, o.names, &o.u[0], &o.u[1]); }, fullLengths},
        {"_GetSupportedFanSpeedGroup",  // a null length
         [](void* h, O& o) { return _GetSupportedFanSpeedGroup(h, o.text, o.names, &o.u[0], nullptr); },
         [](M& m, O& o) { return m.HwmGetSupportedFanSpeedGroup(o.text, o.names, &o.u[0], nullptr); }},

        // --- watchdog
        {"_GetWatchdogCapability", [](void* h, O& o) { return _GetWatchdogCapability(h, &o.i[0], &o.i[1], &o.i[2]); },
         [](M& m, O& o) { return m.GetWatchdogCapability(&o.i[0], &o.i[1], &o.i[2]); }},
        {"_SetWatchdogTimerValue", [](void* h, O&) { return _SetWatchdogTimerValue(h, 45); },
         [](M& m, O&) { return m.SetWatchdogTimerValue(45); }},
        {"_GetWatchdogTimerValue", [](void* h, O& o) { return _GetWatchdogTimerValue(h, &o.u[0]); },
         [](M& m, O& o) { return m.GetWatchdogTimerValue(&o.u[0]); }},
        {"_DisableWatchdogTimer", [](void* h, O&) { return _DisableWatchdogTimer(h); },
         [](M& m, O&) { return m.DisableWatchdogTimer(); }},
        {"_WDogStart", [](void* h, O&) { return _WDogStart(h, false, 0, 10, 30); },
         [](M& m, O&) { return m.WDogStart(false, 0, 10, 30); }},
        {"_WDogStart", [](void* h, O&) { return _WDogStart(h, true, 0, 11, 15); },
         [](M& m, O&) { return m.WDogStart(true, 0, 11, 15); }},
        {"_WDogStart", [](void* h, O&) { return _WDogStart(h, true, -1, 10, 15); },
         [](M& m, O&) { return m.WDogStart(true, -1, 10, 15); }},
        {"_WDogClearTimer", [](void* h, O&) { return _WDogClearTimer(h); },
         [](M& m, O&) { return m.WDogClearTimer(); }},
        {"_WDogGetWdtServiceStatus", [](void* h, O& o) { return _WDogGetWdtServiceStatus(h, &o.flag); },
         [](M& m, O& o) { return m.WDogGetWdtServiceStatus(&o.flag); }},
        {"_WDogStop", [](void* h, O&) { return _WDogStop(h); }, [](M& m, O&) { return m.WDogStop(); }},
        {"_GetWdtConfigData", [](void* h, O& o) { return _GetWdtConfigData(h, &o.i[0], &o.i[1], &o.i[2], &o.i[3]); },
         [](M& m, O& o) { return m.GetWdtConfigData(&o.i[0], &o.i[1], &o.i[2], &o.i[3]); }},

        // --- GPIO: the caller's mask, never a derived one
        {"_GPIOQueryId", [](void* h, O& o) { return _GPIOQueryId(h, 1, &o.u[0], &o.u[1]); },
         [](M& m, O& o) { return m.GPIOQueryId(1, &o.u[0], &o.u[1]); }},
        {"_GPIOQueryId", [](void* h, O& o) { return _GPIOQueryId(h, 0x10000, &o.u[0], &o.u[1]); },
         [](M& m, O& o) { return m.GPIOQueryId(0x10000, &o.u[0], &o.u[1]); }},
        {"_GPIOGetDirection", [](void* h, O& o) { return _GPIOGetDirection(h, 0x10000, 0x0f, &o.u[0]); },
         [](M& m, O& o) { return m.GPIOGetDirection(0x10000, 0x0f, &o.u[0]); }},
        {"_GPIOSetDirection", [](void* h, O&) { return _GPIOSetDirection(h, 0x10000, 0x0f, 0x03); },
         [](M& m, O&) { return m.GPIOSetDirection(0x10000, 0x0f, 0x03); }},
        {"_GPIOSetDirection", [](void* h, O&) { return _GPIOSetDirection(h, 2, 1, 0); },
         [](M& m, O&) { return m.GPIOSetDirection(2, 1, 0); }},
        {"_GPIOGetLevel", [](void* h, O& o) { return _GPIOGetLevel(h, 0x10000, 0xff, &o.u[0]); },
         [](M& m, O& o) { return m.GPIOGetLevel(0x10000, 0xff, &o.u[0]); }},
        {"_GPIOGetLevel", [](void* h, O& o) { return _GPIOGetLevel(h, 1, 1, &o.u[0]); },
         [](M& m, O& o) { return m.GPIOGetLevel(1, 1, &o.u[0]); }},
        {"_GPIOSetLevel", [](void* h, O&) { return _GPIOSetLevel(h, 0x10000, 0x0c, 0x04); },
         [](M& m, O&) { return m.GPIOSetLevel(0x10000, 0x0c, 0x04); }},
        {"_GPIOExportSysNode", [](void* h, O&) { return _GPIOExportSysNode(h); },
         [](M& m, O&) { return m.GPIOExportSysNode(); }},

        // --- I2C, display, buzzer, board strings
        {"_I2CGetBusCap", [](void* h, O& o) { return _I2CGetBusCap(h, 0, &o.u[0]); },
         [](M& m, O& o) { return m.I2CGetBusCap(0, &o.u[0]); }},
        {"_I2CProbeDevice", [](void* h, O&) { return _I2CProbeDevice(h, 0, 0x50); },
         [](M& m, O&) { return m.I2CProbeDevice(0, 0x50); }},
        {"_I2CAccess", [wb](void* h, O& o) { return _I2CAccess(h, 0, 0x50, 2, wb, 1, 3, o.bytes); },
         [wb](M& m, O& o) { return m.I2CAccess(0, 0x50, 2, wb, 1, 3, o.bytes); }},
        {"_I2CAccessRaw", [wb](void* h, O& o) { return _I2CAccessRaw(h, 1, 0x51, 1, wb, 4, o.bytes); },
         [wb](M& m, O& o) { return m.I2CAccessRaw(1, 0x51, 1, wb, 4, o.bytes); }},
        {"_DisplayBackLightGetEnable", [](void* h, O& o) { return _DisplayBackLightGetEnable(h, 0, &o.u[0]); },
         [](M& m, O& o) { return m.DisplayBackLightGetEnable(0, &o.u[0]); }},
        {"_DisplayBackLightSetEnable", [](void* h, O&) { return _DisplayBackLightSetEnable(h, 0, 1); },
         [](M& m, O&) { return m.DisplayBackLightSetEnable(0, 1); }},
        {"_DisplayGetBrightness", [](void* h, O& o) { return _DisplayGetBrightness(h, 1, &o.u[0]); },
         [](M& m, O& o) { return m.DisplayGetBrightness(1, &o.u[0]); }},
        {"_DisplaySetBrightness", [](void* h, O&) { return _DisplaySetBrightness(h, 1, 70); },
         [](M& m, O&) { return m.DisplaySetBrightness(1, 70); }},
        {"_Beep", [](void* h, O&) { return _Beep(h, 1200, 20); }, [](M& m, O&) { return m.Beep(1200, 20); }},
        {"_HwmBoardStrGetData", [](void* h, O& o) { return _HwmBoardStrGetData(h, 1, o.text, &o.u[0]); },
         [](M& m, O& o) { return m.HwmBoardStrGetData(1, o.text, &o.u[0]); }, fullLengths},
        {"_HwmBoardStrGetData", [](void* h, O& o) { return _HwmBoardStrGetData(h, 8, o.text, &o.u[0]); },
         [](M& m, O& o) { return m.HwmBoardStrGetData(8, o.text, &o.u[0]); }},

        // --- power schedule
        {"_SetDevicePowerSchedule",
         [](void* h, O&) { return _SetDevicePowerSchedule(h, 2, 2, 0, 0, 22, 30, 0, false); },
         [](M& m, O&) { return m.SetDevicePowerSchedule(2, 2, 0, 0, 22, 30, 0, false); }},
        {"_GetDevicePowerSchedule",
         [](void* h, O& o) {
             // Asks with the same first argument, 2, as the setter row just before, so it reads
             // back after a change. The next row asks with 0, which that setter did not touch.
             return _GetDevicePowerSchedule(h, 2, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5]);
         },
         [](M& m, O& o) { return m.GetDevicePowerSchedule(2, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5]); }},
        {"_GetDevicePowerSchedule",
         [](void* h, O& o) {
             return _GetDevicePowerSchedule(h, 0, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5]);
         },
         [](M& m, O& o) { return m.GetDevicePowerSchedule(0, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4], &o.i[5]); }},
        {"_SetDevicePowerScheduleFullWeek",
         [](void* h, O&) {
             // The pairs differ from one another (6 0, 6 5, 6 10, 6 15, 6 20, -1 -1, 7 45), so a
             // forwarder that mixed up two of its many int arguments would leave different traces
             // or a different read-back. Keep them distinct when changing this row.
             return _SetDevicePowerScheduleFullWeek(h, 4, true, 6, 0, 6, 5, 6, 10, 6, 15, 6, 20, -1, -1, 7, 45, false);
         },
         [](M& m, O&) {
             return m.SetDevicePowerScheduleFullWeek(4, true, 6, 0, 6, 5, 6, 10, 6, 15, 6, 20, -1, -1, 7, 45, false);
         }},
        {"_SetDevicePowerScheduleFullWeek",
         [](void* h, O&) {
             // The counterpart of the row above: seven equal pairs and a last argument of true
             // instead of false. It uses 5 as its first argument, so the entry written under 4 is
             // still the one the getter below asks for.
             return _SetDevicePowerScheduleFullWeek(h, 5, true, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, true);
         },
         [](M& m, O&) {
             return m.SetDevicePowerScheduleFullWeek(5, true, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, true);
         }},
        {"_GetDevicePowerScheduleFullWeek",
         [](void* h, O& o) {
             int* i = o.i;
             // Fourteen separate pointers into one array: each output has its own index, so two
             // pointers passed on in the wrong order put their values in different places than the
             // direct call and the comparison of the arrays fails.
             return _GetDevicePowerScheduleFullWeek(h, 4, &o.flag, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6],
                                                    &i[7], &i[8], &i[9], &i[10], &i[11], &i[12], &i[13]);
         },
         [](M& m, O& o) {
             int* i = o.i;
             return m.GetDevicePowerScheduleFullWeek(4, &o.flag, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7],
                                                     &i[8], &i[9], &i[10], &i[11], &i[12], &i[13]);
         }},

        // --- fan control
        {"_GetFanControlCapability",
         [](void* h, O& o) { return _GetFanControlCapability(h, &o.i[0], &o.i[1], &o.i[2], &o.i[3]); },
         [](M& m, O& o) { return m.GetFanControlCapability(&o.i[0], &o.i[1], &o.i[2], &o.i[3]); }},
        {"_GetFanControlFanMode", [](void* h, O& o) { return _GetFanControlFanMode(h, &o.i[0]); },
         [](M& m, O& o) { return m.GetFanControlFanMode(&o.i[0]); }},
        {"_SetFanControlFanMode", [](void* h, O&) { return _SetFanControlFanMode(h, 2); },
         [](M& m, O&) { return m.SetFanControlFanMode(2); }},
        {"_SetFanControlFanMode", [](void* h, O&) { return _SetFanControlFanMode(h, 5); },
         [](M& m, O&) { return m.SetFanControlFanMode(5); }},
        {"_GetFanControlFanSupport", [](void* h, O& o) { return _GetFanControlFanSupport(h, 1, &o.flag); },
         [](M& m, O& o) { return m.GetFanControlFanSupport(1, &o.flag); }},
        {"_GetFanControlFanSupport", [](void* h, O& o) { return _GetFanControlFanSupport(h, 5, &o.flag); },
         [](M& m, O& o) { return m.GetFanControlFanSupport(5, &o.flag); }},
        {"_SetFanControlNormalMode", [](void* h, O&) { return _SetFanControlNormalMode(h); },
         [](M& m, O&) { return m.SetFanControlNormalMode(); }},
        {"_SetFanControlFanModeWithNsmf", [](void* h, O&) { return _SetFanControlFanModeWithNsmf(h, 1); },
         [](M& m, O&) { return m.SetFanControlFanModeWithNsmf(1); }},
        {"_SetFanControlManualModeByFan",
         [](void* h, O&) { return _SetFanControlManualModeByFan(h, 0, 30, 40, 50, 60, 64, 128, 192, 255); },
         [](M& m, O&) { return m.SetFanControlManualModeByFan(0, 30, 40, 50, 60, 64, 128, 192, 255); }},
        {"_SetFanControlManualByFanStep", [t, d](void* h, O&) { return _SetFanControlManualByFanStep(h, 1, 8, t, d); },
         [t, d](M& m, O&) { return m.SetFanControlManualByFanStep(1, 8, t, d); }},
        {"_SetFanControlManualByFanStep", [t, d](void* h, O&) { return _SetFanControlManualByFanStep(h, 1, 6, t, d); },
         [t, d](M& m, O&) { return m.SetFanControlManualByFanStep(1, 6, t, d); }},
        {"_GetFanControlFanDataByFan",
         [](void* h, O& o) {
             // Eight neighbouring elements stand for eight separate output parameters. As both
             // sides use the same indexes, an exchanged pair of pointers shows as a difference
             // whenever the two values differ.
             unsigned int* u = o.u;
             return _GetFanControlFanDataByFan(h, 0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
         },
         [](M& m, O& o) {
             unsigned int* u = o.u;
             return m.GetFanControlFanDataByFan(0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
         }},
        {"_GetFanControlFanDataByFanStep",
         [](void* h, O& o) { return _GetFanControlFanDataByFanStep(h, 1, 8, &o.u[0], &o.u[8]); },
         [](M& m, O& o) { return m.GetFanControlFanDataByFanStep(1, 8, &o.u[0], &o.u[8]); }},
        {"_GetFanControlNsmfDataByFan",
         [](void* h, O& o) {
             unsigned int* u = o.u;
             return _GetFanControlNsmfDataByFan(h, 0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
         },
         [](M& m, O& o) {
             unsigned int* u = o.u;
             return m.GetFanControlNsmfDataByFan(0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
         }},
        {"_GetFanControlNsmfDataByFanStep",
         [](void* h, O& o) { return _GetFanControlNsmfDataByFanStep(h, 0, 2, 4, &o.u[0], &o.u[8]); },
         [](M& m, O& o) { return m.GetFanControlNsmfDataByFanStep(0, 2, 4, &o.u[0], &o.u[8]); }},

        // --- USB power
        {"_GetUsbPowerSWSupport", [](void* h, O& o) { return _GetUsbPowerSWSupport(h, &o.u[0]); },
         [](M& m, O& o) { return m.GetUsbPowerSWSupport(&o.u[0]); }},
        {"_SetUsbPowerBySingle", [](void* h, O&) { return _SetUsbPowerBySingle(h, 1, false); },
         [](M& m, O&) { return m.SetUsbPowerBySingle(1, false); }},
        {"_GetUsbPowerStatusBySingle", [](void* h, O& o) { return _GetUsbPowerStatusBySingle(h, 1, &o.flag); },
         [](M& m, O& o) { return m.GetUsbPowerStatusBySingle(1, &o.flag); }},
        {"_SetUsbPowerByGroup", [](void* h, O&) { return _SetUsbPowerByGroup(h, 0x3); },
         [](M& m, O&) { return m.SetUsbPowerByGroup(0x3); }},
        {"_SetUsbPowerByGroup", [](void* h, O&) { return _SetUsbPowerByGroup(h, 1024); },
         [](M& m, O&) { return m.SetUsbPowerByGroup(1024); }},
        {"_GetUsbPowerStatusByGroup", [](void* h, O& o) { return _GetUsbPowerStatusByGroup(h, &o.u[0]); },
         [](M& m, O& o) { return m.GetUsbPowerStatusByGroup(&o.u[0]); }},
        {"_RefreshUsbPowerBySingle", [](void* h, O&) { return _RefreshUsbPowerBySingle(h, 0, 100); },
         [](M& m, O&) { return m.RefreshUsbPowerBySingle(0, 100); }},
        {"_RefreshUsbPowerByGroup", [](void* h, O&) { return _RefreshUsbPowerByGroup(h, 1024, 100); },
         [](M& m, O&) { return m.RefreshUsbPowerByGroup(1024, 100); }},
        {"_GetUsbPowerAvailableUsbPort",
         [](void* h, O& o) { return _GetUsbPowerAvailableUsbPort(h, 0, o.names, sizeof o.names); },
         [](M& m, O& o) { return m.GetUsbPowerAvailableUsbPort(0, o.names, sizeof o.names); }},
        {"_GetUsbPowerAvailableUsbPort", [](void* h, O& o) { return _GetUsbPowerAvailableUsbPort(h, 0, o.names, 1); },
         [](M& m, O& o) { return m.GetUsbPowerAvailableUsbPort(0, o.names, 1); }},
        {"_GetUsbPowerCorrespondingSwitch",
         [&in](void* h, O& o) { return _GetUsbPowerCorrespondingSwitch(h, in.portName, &o.i[0]); },
         [&in](M& m, O& o) { return m.GetUsbPowerCorrespondingSwitch(in.portName, &o.i[0]); }},
    };
}

// What a call left behind on the board besides its outputs: the log lines
// (without their time), the outside tools it ran and the device events.
struct Trace {
    std::vector<std::string> log;
    std::vector<std::vector<std::string>> tools;
    std::vector<std::string> events;
    // Compares the three lists in order and element by element, so the same log lines or tool
    // calls in another sequence count as a difference.
    bool operator==(const Trace&) const = default;
};

// What one row produced in one run. The runs are stored in full and compared afterwards, because
// the two boards do not exist at the same time.
struct Seen {
    int result = 0;
    Outputs outputs;
    Trace trace;
};

// A board of the profile as both runs of the table find it: a fixed clock,
// boardctld's unit, a sender that takes every word, and the firmware setup
// unlocked on it as a new process would (the unlock is once per process).
class TableBoard {
public:
    explicit TableBoard(const std::string& profile) : board_(profile) {
        // The clock is set in nanoseconds: 1767225600 seconds times 1000000000 is about 1.77e18,
        // which fits a signed 64-bit value but not a 32-bit one, hence the LL suffixes. A fixed
        // time keeps results that depend on the date equal in both runs.
        board_.board().setFixedClock(1767225600LL * 1000000000LL);  // 2026-01-01 00:00 UTC
        board_.board().setVirtualSleep(true);
        board_.installCtrlUnit();
        board_.placeSenderScript("exit 0");
        // The control is a singleton that outlives this board, so its state from an earlier board
        // would carry over. Without this call the second run of the table could start from a
        // different state than the first. It comes last, once the board it works on is set up.
        boardio::wmicontrol::WmiControl::getInstance().UnlockAgainForTesting();
    }

    // Marks the point from which trace() reports. The log and the tool calls are emptied, while
    // the events stay on the board and only their number is remembered. Call it right before the
    // operation to be observed.
    void startTrace() {
        board_.clearLog();
        board_.board().clearToolCalls();
        eventsBefore_ = board_.board().events().size();
    }
    // Collects what has happened since startTrace() and changes nothing on the board, so the
    // caller must start a new trace before the next operation or the old entries are reported
    // again.
    Trace trace() const {
        Trace t;
        for (auto line : board_.logLines()) {
            // "[time] [logger] [level] [tag] : text": the time is not compared.
            size_t end = line.find("] ");
            // Cuts at the first closing bracket followed by a space: "[12:00:00] [io] [info] [x] :
            // text" becomes "[io] [info] [x] : text". A line without such a bracket is kept whole,
            // so it is still compared.
            t.log.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        t.tools = board_.board().toolCalls();
        auto events = board_.board().events();
        // Skips the events that were there at the start: with 5 before and 7 now, the last 2 are
        // copied. This relies on the board's event list only growing between startTrace() and
        // here.
        t.events.assign(events.begin() + static_cast<long>(eventsBefore_), events.end());
        return t;
    }

private:
    ManagerBoard board_;
    size_t eventsBefore_ = 0;
};

// The whole table in order on a fresh board: through a handle, or on a
// manager of its own called directly. Both runs start from the same state,
// so an operation that changes the board leads the next one the same way.
std::vector<Seen> runTable(const std::string& profile, bool throughHandle) {
    // Declared before the manager so that it is destroyed after it: locals go in reverse order,
    // and the manager of a direct run must still find its board while it is being torn down.
    TableBoard b(profile);
    Inputs in;
    std::vector<Seen> seen;
    // Stays null in a direct run; the dispose call at the end ignores it then, so both runs can
    // share that line.
    void* handle = nullptr;
    std::unique_ptr<TeskCHwIoManager> manager;
    if (throughHandle) {
        handle = CreateTeskCHwIoManagerClass();
        EXPECT_NE(handle, nullptr);
        // The ASSERT macros need a function returning void, so the failure is recorded with EXPECT
        // and the empty result is returned. The caller's size check then stops the test.
        if (!handle) return seen;
    } else {
        manager = std::make_unique<TeskCHwIoManager>();
    }
    // One handle or manager serves the whole table, so state it keeps from one row reaches the
    // next, in the same way for both runs. The inputs declared above stay alive for the whole
    // loop, as the rows point into them.
    for (const auto& row : rows(in)) {
        Seen s;
        row.prepare(s.outputs);
        // Started after the outputs are prepared and directly before the call, so the trace
        // belongs to this row alone and not to the creation of the manager or to earlier rows.
        b.startTrace();
        s.result = throughHandle ? row.viaHandle(handle, s.outputs) : row.direct(*manager, s.outputs);
        s.trace = b.trace();
        seen.push_back(std::move(s));
    }
    DisposeTeskCHwIoMgrClass(handle);
    return seen;
}

class HandleForwarding : public ::testing::TestWithParam<std::string> {};

TEST_P(HandleForwarding, EveryFunctionDoesWhatTheManagerDoes) {
    // The runs follow one another, and the first board is gone before the second is made. Every
    // row has been executed twice before anything is compared, so one differing row does not keep
    // the later ones from being checked.
    const auto viaHandle = runTable(GetParam(), true);
    const auto direct = runTable(GetParam(), false);
    Inputs in;
    // Built a third time just for its length and the function names in failure messages; nothing
    // in it is called.
    const auto table = rows(in);
    // These must be ASSERTs: the loop indexes both vectors by the table's length, and a run that
    // got no handle returns an empty vector.
    ASSERT_EQ(viaHandle.size(), table.size());
    ASSERT_EQ(direct.size(), table.size());
    for (size_t r = 0; r < table.size(); ++r) {
        SCOPED_TRACE(std::string("row ") + std::to_string(r) + ": " + table[r].function);
        EXPECT_EQ(viaHandle[r].result, direct[r].result);
        EXPECT_TRUE(viaHandle[r].outputs == direct[r].outputs) << "outputs differ";
        EXPECT_EQ(viaHandle[r].trace.log, direct[r].trace.log);
        EXPECT_EQ(viaHandle[r].trace.tools, direct[r].trace.tools);
        EXPECT_EQ(viaHandle[r].trace.events, direct[r].trace.events);
    }
}

// Only the handle side of each row is used and no manager is created, so whatever appears in the
// trace comes from a call with a null handle.
TEST_P(HandleForwarding, ANullHandleGivesZeroAndTouchesNothing) {
    TableBoard b(GetParam());
    Inputs in;
    b.startTrace();
    for (const auto& row : rows(in)) {
        SCOPED_TRACE(row.function);
        // Two objects start with the same patterns and get the same lengths, and only one is
        // passed to the call. The other is the reference for "nothing written", which also covers
        // the in/out lengths.
        Outputs o, before;
        row.prepare(o);
        row.prepare(before);
        EXPECT_EQ(row.viaHandle(nullptr, o), 0);
        EXPECT_TRUE(o == before) << "an output was written";
    }
    // One trace spans the whole loop, so a log line, tool call or device event from any row makes
    // it differ from the empty one.
    EXPECT_EQ(b.trace(), Trace{});
}

INSTANTIATE_TEST_SUITE_P(Models, HandleForwarding,
                         ::testing::Values("model-16", "model-28", "model-05", "model-34", "model-unidentified"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a parameterised test, so "model-16" has to become "model_16".
                             // The parameter is const here, hence the copy.
                             std::string name = info.param;
                             for (auto& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Keeps the table complete. The set merges repeated rows, for instance the three for
// _GetFunctionSupport, and must equal the list of names exactly: a listed function without a row
// fails, and so does a row with a name that is not in the list. No function is called.
TEST(HandleTable, CallsEverySixtyFunctions) {
    Inputs in;
    std::set<std::string> called;
    for (const auto& row : rows(in)) called.insert(row.function);
    const std::set<std::string> all(boardmgr_test::kHandleFunctions.begin(), boardmgr_test::kHandleFunctions.end());
    EXPECT_EQ(all.size(), 60u);
    EXPECT_EQ(called, all);
}

TEST(Handle, ReportsTheIdentificationThroughItsOutput) {
    {
        // The inner scope ends this board before the next one is created, so the two are never in
        // place together.
        ManagerBoard b("model-unidentified");
        void* h = CreateTeskCHwIoManagerClass();
        ASSERT_NE(h, nullptr);
        // Starts with the opposite of the expected answer, so the check fails if the call returns
        // 1 without writing the output.
        bool supported = true;
        EXPECT_EQ(_IsModelSupported(h, &supported), 1);
        EXPECT_FALSE(supported);
        DisposeTeskCHwIoMgrClass(h);
    }
    ManagerBoard b(16);
    void* h = CreateTeskCHwIoManagerClass();
    ASSERT_NE(h, nullptr);
    bool supported = false;
    EXPECT_EQ(_IsModelSupported(h, &supported), 1);
    EXPECT_TRUE(supported);
    // Reset because this board is a supported one: if the call with a null handle wrote its answer
    // anyway, the flag would turn true and the last check would fail.
    supported = false;
    EXPECT_EQ(_IsModelSupported(nullptr, &supported), 0);
    // A missing output is told apart from a missing handle: -1 here, 0 above.
    EXPECT_EQ(_IsModelSupported(h, nullptr), -1);
    EXPECT_FALSE(supported);
    DisposeTeskCHwIoMgrClass(h);
}

TEST(Handle, CreateSetsUpTheBoardAndDisposeReleasesIt) {
    ManagerBoard b(28);
    DisposeTeskCHwIoMgrClass(nullptr);  // ignored
    void* h = CreateTeskCHwIoManagerClass();
    ASSERT_NE(h, nullptr);
    // The current controller is looked up without the handle, which shows that creating the handle
    // is enough to set it up for the process.
    ASSERT_NE(boardio::currentIoController(), nullptr);
    EXPECT_EQ(boardio::currentIoController()->ioType(), MULTI_IO);
    int product = 0;
    EXPECT_EQ(_GetDeviceProductInfo(h, &product), 1);
    EXPECT_EQ(product, 2);
    DisposeTeskCHwIoMgrClass(h);
    // Disposing has to take the controller down as well, not just free the handle; otherwise one
    // made for this board would still be current after it.
    EXPECT_EQ(boardio::currentIoController(), nullptr);
}

}  // namespace
