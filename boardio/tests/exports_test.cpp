// libboardio.so offers exactly the public functions, under plain names.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/process.h"

namespace {

// The full public interface. Being a set it needs no order, but a name entered twice collapses
// into one, which the size check in the test reveals. A new public function needs an entry here
// and a higher count there.
const std::set<std::string> kExports = {
    "InitTeskIoLib_SIO",
    "InitTeskIoLib_EC",
    "InitTeskIoLib_KYB_EC",
    "UninitTeskIoLib",
    "HwmGetTemperature",
    "HwmGetFanSpeed",
    "HwmGetVoltage",
    "TeskIoGetSupportedTemperatureGroup",
    "TeskIoGetSupportedFanSpeedGroup",
    "TeskIoGetSupportedVoltageGroup",
    "GPIOnQueryId",
    "GPIOnGetDirection",
    "GPIOnSetDirection",
    "GPIOnGetLevel",
    "GPIOnSetLevel",
    "GPIOnExport",
    "GetDeviceExtIoSupportByVORDAN",
    "HwmGetGpioConfigData",
    "HwmSetGpioConfigData",
    "HwmSetGpioNvramData",
    "SetDevicePowerSchedule",
    "GetDevicePowerSchedule",
    "SetDevicePowerScheduleFullWeek",
    "GetDevicePowerScheduleFullWeek",
    "UpdateDeviceBootUpFullWeek",
    "GetDeviceSleepSupport",
    "HwmEnableWatchdogTimer",
    "HwmDisableWatchdogTimer",
    "HwmSetWatchdogTimerValue",
    "HwmGetWatchdogTimerValue",
    "WDogStart",
    "WDogStop",
    "WDogClearTimer",
    "WDogGetWdtServiceStatus",
    "HwmGetWdtConfigData",
    "HwmSetWdtConfigData",
    "HwmSetFanControlNormalMode",
    "HwmSetFanControlFanModeWithNsmf",
    "HwmSetFanControlManualModeByFan",
    "HwmSetFanControlManualByFanStep",
    "HwmSetFanControlData2SioByFan",
    "HwmSetFanControlData2SioByFanStep",
    "HwmGetFanControlFanDataByFan",
    "HwmGetFanControlFanDataByFanStep",
    "HwmFanControlGetFanModeNum",
    "HwmFanControlSetFanModeNum",
    "HwmFanControlSetFanMode2Sio",
    "HwmGetFanControlNsmfDataByFan",
    "HwmGetFanControlNsmfDataByFanStep",
    "HwmGetFanControlCapability",
    "HwmGetFanControlFanSupportByNsmf",
    "HwmEnableUsbPowerSingle",
    "HwmEnableUsbPowerGroup",
    "HwmGetSupportedSwitchBitMap",
    "HwmGetUsbPowerStatusSingle",
    "HwmGetUsbPowerStatusGroup",
    "HwmGetUsbPowerAvailableUsbPort",
    "HwmGetUsbPowerCorrespondingSwitch",
    "HwmGetIsAllUsbPortDisableBySwitch",
    "HwmGetIsAllUsbPortDisableByGroup",
    "I2CGetBusCap",
    "I2CProbeDevice",
    "I2CAccessI2c",
    "I2CAccessRawI2c",
    "DISPLAYGetBackLightEnable",
    "DISPLAYSetBackLightEnable",
    "DISPLAYGetBrightness",
    "DISPLAYSetBrightness",
    "TeskIoBeepByType",
    "TeskIoBeep",
    "HwmBoardStrGetData",
    "Tesk_Log",
    "Tesk_LogHoldInfo",
    "Tesk_FirmwareStartWithin",
    "Tesk_FirmwareWaitReport",
    "Tesk_FirmwareOperationRun",
    "HwmGetWmiDmiOemString8",
    "GetConfigByTagName",
    "SetConfigByTagName",
    "GetConfigByTagNameNFileName",
    "SetConfigByTagNameNFileName",
};

// Runs nm on the built library and compares its dynamic symbols with the list. Code symbols must
// match in both directions, so a missing function and an extra one both fail, and a C++ function
// exported under a mangled name counts as extra.
TEST(SharedLibrary, ExportsExactlyThePublicFunctions) {
    ASSERT_EQ(kExports.size(), 81u);
    auto r = platform::spawnAndCapture({"nm", "-D", "--defined-only", BOARDIO_SO}, {});
    // Without this stop, a failed nm run would look like a library with no exports.
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    std::set<std::string> functions, others;
    std::istringstream in(r.output);
    // A defined symbol prints as three fields: address, type letter, name. Undefined ones have no
    // address and would shift the fields, hence --defined-only. The letter T means a global symbol
    // in the code section; other letters, such as those for data or weak symbols, go to the second
    // set.
    std::string address, type, name;
    while (in >> address >> type >> name) (type == "T" ? functions : others).insert(name);
    EXPECT_EQ(functions, kExports);
    // The message is evaluated only when the check fails, so begin() is not dereferenced on an
    // empty set.
    EXPECT_TRUE(others.empty()) << "also exported: " << *others.begin();
}

}  // namespace
