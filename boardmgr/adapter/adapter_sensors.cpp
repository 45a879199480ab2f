// Sensors: temperature ids 1..21, fan ids 1..6, voltage ids 1..15, read per
// model from libboardio, and the board's lists of them.
//
// Built so far: the name tables. The reads and lists are still to come:
// until then they log their first line and fail with 0.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "util/util.h"

using adapter_detail::kTag;

void CHwIoAdapter::fillSensorNameTables() {
    mTemperatureNames = {"",           "MB",  "CPU",     "CPU (NOT PECI)", "VCORE",       "MEM",     "M2MKEY", "M2BKEY",
                         "M2EKEY",     "M2",  "VCC",     "Sensor1",        "Sensor2",     "Sensor3", "PCH",    "M2WIFI",
                         "VCCGTTdGPU", "TEC", "TCPUVRM", "TdGPUVRM",       "TFANAIRVENT", ""};
    mVoltageNames = {"",    "VCORE",    "5V Vol", "12V Vol",  "3.3V Vol", "+5VSB IN", "SYSTEM_CURRENT", "DC IN",
                     "VTT", "2.5V Vol", "VRTC",   "1.2V Vol", "+3VSB IN", "VCCIN",    "VCCIO",          "VMEMORY"};
    mFanNames = {"", "SYSTEM", "CPU", "CHA2", "CHA3", "CHA4", "CHA_FAN_IN"};
}

namespace {
const std::string kNoName;
}  // namespace

const std::string& CHwIoAdapter::temperatureName(int id) const {
    return id >= 0 && id < kTemperatureNames ? mTemperatureNames[id] : kNoName;
}
const std::string& CHwIoAdapter::voltageName(int id) const {
    return id >= 0 && id < kVoltageNames ? mVoltageNames[id] : kNoName;
}
const std::string& CHwIoAdapter::fanName(int id) const { return id >= 0 && id < kFanNames ? mFanNames[id] : kNoName; }

// --- still to come ---

int CHwIoAdapter::HwmGetTemperature(int tmpType, float*) {
    UTIL::Log_Debug(kTag, "HwmGetTemperature(tmpType=%d)", tmpType);
    return 0;  // sensors family: not built yet
}

int CHwIoAdapter::HwmGetFanSpeed(int fanType, int*) {
    UTIL::Log_Debug(kTag, "HwmGetFanSpeed(fanType=%d)", fanType);
    return 0;  // sensors family: not built yet
}

int CHwIoAdapter::HwmGetVoltage(int voltType, float*) {
    UTIL::Log_Debug(kTag, "HwmGetVoltage(voltType=%d)", voltType);
    return 0;  // sensors family: not built yet
}

int CHwIoAdapter::HwmGetSupportedTemperatureGroup(char*, char*, unsigned int*, unsigned int*) {
    UTIL::Log_Debug(kTag, "HwmGetSupportedTemperatureGroup mCurrentModelType : %d", mModelInfo.mCurrentModelType);
    return 0;  // sensors family: not built yet
}

int CHwIoAdapter::HwmGetSupportedFanSpeedGroup(char*, char*, unsigned int*, unsigned int*) {
    UTIL::Log_Debug(kTag, "HwmGetSupportedFanSpeedGroup mCurrentModelType : %d", mModelInfo.mCurrentModelType);
    return 0;  // sensors family: not built yet
}

int CHwIoAdapter::HwmGetSupportedVoltageGroup(char*, char*, unsigned int*, unsigned int*) {
    UTIL::Log_Debug(kTag, "HwmGetSupportedVoltageGroup mCurrentModelType : %d", mModelInfo.mCurrentModelType);
    return 0;  // sensors family: not built yet
}
