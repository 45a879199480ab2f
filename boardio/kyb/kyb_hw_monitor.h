// Sensors of the Kyb mini PC's embedded controller. Its hwmon driver
// ("/sys/devices/platform/qeld_hwmon/hwmon/hwmon*") labels every input, and
// which sensors exist differs from one device to the next, so the inputs
// are discovered once per process from their label files.
//
// Reading results: 1 success, 0 input unreadable, -1 id not known, -2 the
// sensor does not exist on this device. Outputs are written only on
// success. Group lists: 1 (also with no sensor), -3 a buffer too small.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace boardio {

// Free functions used by the Kyb-EC back-end (under the board lock).
int GetTemperatureFromKybEc(int id, float* degrees);
int GetFanSpeedFromKybEc(int id, int* rpm);
int GetVoltageFromKybEc(int id, float* volts);
// Lengths: capacities in, needed sizes (terminating zero included) out.
int GetCurrentThermalSensorGroupOnDevice(char* idList, char* nameList, unsigned int* idLength,
                                         unsigned int* nameLength);
int GetCurrentFanSpeedSensorGroupOnDevice(char* idList, char* nameList, unsigned int* idLength,
                                          unsigned int* nameLength);
int GetCurrentVoltageSensorGroupOnDevice(char* idList, char* nameList, unsigned int* idLength,
                                         unsigned int* nameLength);

namespace KybHwMonitor {

inline constexpr const char* kLogTag = "KybHwMon";
inline constexpr const char* kHwmonParent = "/sys/devices/platform/qeld_hwmon/hwmon";

enum FixReportThermalSensorType { FIX_DGPU = 0, FIX_CPU_PACKAGE = 1, FIX_PCH = 2 };
enum RemoteThermalSensorType {
    REMOTE_INTERNAL_AMBIENT = 0,
    REMOTE_CPU_VR = 1,
    REMOTE_DGPU_VR = 2,
    REMOTE_MB_M2 = 3,
    REMOTE_MB_MEMORY = 4,
    REMOTE_MB_FAN_AIR_VENT = 5,
    REMOTE_BASEBOARD = 6,
};
// 0..2 the fix-report types, 3..9 the remote types 0..6.
using KybThermalSensorType = int;
enum FanSensorType { FAN_CPU = 0, FAN_DGPU = 1, FAN_SYSTEM1 = 2, FAN_SYSTEM2 = 3, FAN_PUMP = 4 };
using KybFanSensorType = FanSensorType;
enum VoltageSensorType {
    VOLT_VCCIN = 0,
    VOLT_VCCIO = 1,
    VOLT_3V3_STANDBY = 2,
    VOLT_3V3_MAIN = 3,
    VOLT_5V_STANDBY = 4,
    VOLT_5V_MAIN = 5,
    VOLT_MEMORY = 6,
    VOLT_DC_IN = 7,
};
using KybVoltageSensorType = VoltageSensorType;

// Label tables (trimmed label text -> sensor type).
const std::map<std::string, int>& fixReportMap();
const std::map<std::string, int>& remoteSensorMap();
const std::map<std::string, int>& fanSensorIdMap();
const std::map<std::string, int>& voltageSensorIdMap();

// Copy without leading and trailing blanks, newlines, carriage returns, tabs.
std::string trimStr(const std::string& text);

class KybHwMonitor {
public:
    // The process's instance, discovered on first use and kept until exit.
    static KybHwMonitor& getInstance();
    // Drops the instance so the next use discovers again. Tests only.
    static void ResetInstanceForTesting();

    // Discovers the inputs now (the singleton does this once).
    KybHwMonitor();

    int GetTemperature(int id, float* degrees);
    int GetFanSpeed(int id, int* rpm);
    int GetVoltage(int id, float* volts);
    int GetTempSensorGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int GetFanSpeedSensorGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int GetVoltageSensorGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);

    const std::string& hwmonPath() const { return hwmonNode_; }

    // First line of an attribute of the hwmon folder (newline kept, at most
    // size - 1 characters): 0, or a negative error number.
    int ReadAttr(const char* name, char* buffer, size_t size) const;
    // Reads input `index` of a "<kind>%d_input" attribute as an integer:
    // 1 read, 0 not readable.
    int ReadInput(const char* format, int index, int* raw) const;
    // The first "pattern" entry of directory into path: 0, -2 not found,
    // -36 path too long.
    static int GetKybEcHwmonPlatformDevice(const char* directory, const char* pattern, char* path, size_t size);

    // Id translations; -1 for an id not in the tables.
    static int TransTemperatureTypeToSensorType(int id);
    static int TransFanTypeToSensorType(int id);
    static int TransVoltageTypeToSensorType(int id);

private:
    void InitSysNodeToSensorMap();
    void InitThermalSensorTypeMap(const std::string& label, int n);
    void InitFanSensorTypeMap(const std::string& label, int n);
    void InitVoltageSensorTypeMap(const std::string& label, int n);

    int GetFixReportSensorTemp(int type, float* degrees);
    int GetRemoteThermalSensorTemp(int type, float* degrees);
    int GetFanSensorSpeed(int type, int* rpm);
    int GetVoltageSensorValue(int type, float* volts);

    // Reads "<kind>N_input" (10-byte buffer) as an integer.
    int readInput(const char* format, int n, int* value) const;

    std::string hwmonNode_;
    std::map<int, int> fixReport_;  // FixReportThermalSensorType -> input N
    std::map<int, int> remote_;     // RemoteThermalSensorType -> input N
    std::map<int, int> fans_;       // FanSensorType -> input N
    std::map<int, int> voltages_;   // VoltageSensorType -> input N
};

}  // namespace KybHwMonitor
}  // namespace boardio
