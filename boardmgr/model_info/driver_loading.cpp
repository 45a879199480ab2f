// Loads the kernel modules that expose the board's hardware to libboardio,
// as the model's columns call for. Nothing is ever unloaded.
#include <string>
#include <vector>

#include "model_info/model_info.h"
#include "util/util.h"

namespace {

constexpr const char* kTag = "ModelInfo";

using Modules = std::vector<std::string>;

// Every module is tried, even after a failure; true only when all loaded.
// A column value naming no module is a failure too.
bool probeAll(const Modules& modules) {
    if (modules.empty()) return false;
    bool ok = true;
    for (const auto& m : modules)
        if (!UTIL::ProbeModule(m)) ok = false;
    return ok;
}

}  // namespace

bool ModelInfo::LoadGPIODriver() {
    switch (mGpioType) {
        case 1:
            return probeAll({"gpio_nct6116d"});
        case 2:
            return probeAll({"gpio_it8013"});
        case 3:
            return probeAll({"it5125", "gpio_it5125"});
        case 4:
            return probeAll({"gpio_nct6116d", "gpio_it8013"});
        default:
            return false;
    }
}

bool ModelInfo::LoadWDTDriver() {
    switch (mWdtType) {
        case 1:
            return probeAll({"wdt-nuvwdts"});
        case 2:
            return probeAll({"it5125", "wdt_it5125"});
        case 3:
            return probeAll({"tavri_qeld_wdt"});
        default:
            return false;
    }
}

bool ModelInfo::LoadHwmonDriver() {
    switch (mHwmonType) {
        case 1:
            return probeAll({"hwmon-nct6116d"});
        case 2:
            return probeAll({"it5125", "hwmon_it5125"});
        case 3:
            return probeAll({"hwmon-nct6116d", "it5125", "hwmon_it5125"});
        case 4:
            return probeAll({"qeld_hwmon"});
        default:
            return false;
    }
}

bool ModelInfo::LoadUSBDriver() {
    switch (mUsbType) {
        case 1:
            return probeAll({"usb-power-ctrl-it5125"});
        case 2:
            return probeAll({"usb-power-ctrl-nct6116d"});
        default:
            return false;
    }
}

bool ModelInfo::LoadQELDWmiDriver() { return mHwmonType == 4 ? probeAll({"tavri_qeld_wmi"}) : false; }

void ModelInfo::LoadDriverModule() {
    if (isGPIOSupported() && !LoadGPIODriver()) UTIL::Log_Error(kTag, "Enable GPIO Driver FAIL");
    if (isWDTSupported() && !LoadWDTDriver()) UTIL::Log_Error(kTag, "Enable WDT Driver FAIL");
    if (isHwMonitorSupported() && !LoadHwmonDriver()) UTIL::Log_Error(kTag, "Enable Hwmon Driver FAIL");
    if (isUsbSupported() && !LoadUSBDriver()) UTIL::Log_Error(kTag, "Enable USB Driver FAIL");
    // Only the hardware monitor column of the Kyb mini PC names the WMI
    // driver; on every other board there is nothing to load, not a failure.
    if (mHwmonType == 4 && !LoadQELDWmiDriver()) UTIL::Log_Error(kTag, "Enable QELD Wmi Driver FAIL");
}
