// What libeapi.so.0 exports and links.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/process.h"

namespace {

// The full list of exported functions: a new export needs an entry here and a higher count in the
// test below.
const std::set<std::string> kInterface = {
    "EApiLibInitialize", "EApiLibUnInitialize", "EApiBoardGetValue", "EApiGPIOGetDirectionCaps",
    "EApiGPIOGetDirection", "EApiGPIOSetDirection", "EApiGPIOGetLevel", "EApiGPIOSetLevel", "EApiI2CGetBusCap",
    "EApiI2CProbeDevice", "EApiI2CReadTransfer", "EApiI2CWriteTransfer", "EApiWDogGetCap", "EApiWDogStart",
    "EApiWDogStop", "TeskGetSupportedTemperatureGroup", "TeskGetSupportedFanSpeedGroup",
    "TeskGetSupportedVoltageGroup", "TeskSystemBootSet", "TeskSystemBootGet", "TeskSystemBootSetFullWeek",
    "TeskSystemBootGetFullWeek", "TeskSetFanControlFanModeWithNsmf", "TeskSetFanControlManualByFanStep",
    "TeskGetFanControlFanDataByFanStep", "TeskGetFanControlNsmfDataByFan", "TeskGetFanControlNsmfDataByFanStep",
    "TeskGetFanControlCapability", "TeskGetFanControlFanMode", "TeskSetFanControlFanMode",
    "TeskGetFanControlFanSupport", "TeskBeep", "TeskWDogStartWdtService", "TeskGetWatchdogTimerValue",
    "TeskGetWdtConfigData", "TeskGetUsbPowerSWSupport", "TeskGetUsbPowerStatusByGroup",
    "TeskGetUsbPowerAvailableUsbPort", "TeskSetUsbPowerBySingle", "TeskGetDeviceProductInfo", "TeskGetGpioPinType",
    "TeskGetFunctionSupport", "TeskIsModelSupported"};

TEST(EapiSharedLibrary, ExportsExactlyTheInterface) {
    // A set silently drops a repeated name, so the count catches an entry listed twice.
    ASSERT_EQ(kInterface.size(), 43u);
    // With --defined-only, nm leaves out the imported symbols, which have no address. Each
    // remaining line then splits into the three fields read below.
    auto r = platform::spawnAndCapture({"nm", "-D", "--defined-only", EAPI_SO}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    std::set<std::string> functions, others;
    std::istringstream in(r.output);
    std::string address, type, name;
    while (in >> address >> type >> name) (type == "T" ? functions : others).insert(name);
    // Equality works both ways: a missing function and an extra one both fail. Data and weak
    // symbols have another type letter than T and land in the other set, which must be empty.
    EXPECT_EQ(functions, kInterface);
    // The message is only evaluated when the check fails, so begin() is not dereferenced on an
    // empty set.
    EXPECT_TRUE(others.empty()) << "also exported: " << *others.begin();
}

TEST(EapiSharedLibrary, NamedAndLinkedAsThePlatformLibrary) {
    auto r = platform::spawnAndCapture({"readelf", "-d", EAPI_SO}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    // The soname is what programs linked against the library record and what the loader looks for.
    EXPECT_NE(r.output.find("Library soname: [libeapi.so.0]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[libboardlink.so.0]"), std::string::npos) << r.output;
    // The names are given without a suffix so that a match does not depend on the library version.
    for (const char* hardware : {"libboardio", "libboardmgr"})
        EXPECT_EQ(r.output.find(hardware), std::string::npos) << hardware;
}

}  // namespace
