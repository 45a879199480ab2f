// The single Super I/O readers: one attribute each.
#include <cstdlib>
#include <string>

#include "core/sysfs_helpers.h"
#include "sio/hw_monitor.h"

namespace boardio::HwMonitor {
namespace {

// Reads one integer attribute of a folder into data.
int readInto(const char* directory, const char* attribute, int exponent, HWM_DATA* data) {
    char* text = sysfs_read_attr(directory, attribute);
    if (!text) return 0;
    data->value = std::strtoll(text, nullptr, 10);
    data->exponent = exponent;
    data->valid = true;
    std::free(text);
    return 1;
}

// The chip's folder found last (readings run under the board lock, one at a
// time): read straight away, and searched for again only when its attribute
// cannot be read there (the driver reloaded under another name, or the chip
// is gone). A search listed the whole platform bus on every reading.
std::string g_folder;

int readSio(const char* attribute, int exponent, HWM_DATA* data) {
    if (!g_folder.empty() && readInto(g_folder.c_str(), attribute, exponent, data) == 1) return 1;
    char dir[kPathSize];
    if (!findNCTHwmon(dir, sizeof dir)) return -2;
    g_folder = dir;
    return readInto(dir, attribute, exponent, data);
}

}  // namespace

bool findNCTHwmon(char* path, size_t size) {
    return findNodeByPattern(kPlatformDevices, kSioDevicePattern, path, size) == 0;
}

int HwMonitorGetSysTemp(HWM_DATA* data) { return readSio("temp18_input", 3, data); }
int HwMonitorGetCpuTemp(HWM_DATA* data) { return readSio("temp19_input", 3, data); }

int HwMonitorGetCpuTempPch(HWM_DATA* data) {
    char dir[kPathSize];
    if (findHwmonByName(kPchThermalHwmonName, dir, sizeof dir) != 0) return -2;
    return readInto(dir, "temp1_input", 3, data);
}

int HwMonitorGetSysFanSpeed(HWM_DATA* data) { return readSio("fan1_input", 0, data); }
int HwMonitorGetCpuFanSpeed(HWM_DATA* data) { return readSio("fan2_input", 0, data); }
int HwMonitorGetSys2FanSpeed(HWM_DATA* data) { return readSio("fan3_input", 0, data); }
int HwMonitorGetSys3FanSpeed(HWM_DATA* data) { return readSio("fan4_input", 0, data); }
int HwMonitorGetSys4FanSpeed(HWM_DATA* data) { return readSio("fan5_input", 0, data); }
int HwMonitorGetChaFanInFanSpeed(HWM_DATA* data) { return readSio("fan6_input", 0, data); }

}  // namespace boardio::HwMonitor
