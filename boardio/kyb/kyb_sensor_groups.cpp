// The lists of sensors present, as comma-separated id and name texts, and
// the free functions the Kyb-EC back-end calls.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "config/log.h"
#include "kyb/kyb_hw_monitor.h"

namespace boardio {
namespace KybHwMonitor {
namespace {

using Pairs = std::vector<std::pair<int, const char*>>;

// Board-wide ids and group names by sensor type.
std::pair<int, const char*> fixReportEntry(int type) {
    // The ids must stay the inverse of TransTemperatureTypeToSensorType, so that an id taken from
    // the list reads the same sensor: 17 translates back to FIX_DGPU. The default branch serves
    // FIX_PCH, the one type left.
    switch (type) {
        case FIX_DGPU:
            return {17, "TdGPU"};
        case FIX_CPU_PACKAGE:
            return {2, "TCPU"};
        default:
            return {14, "TPCH"};
    }
}

// Takes the plain remote type 0 to 6, without the offset of 3 that the reading path uses. The
// default branch serves REMOTE_BASEBOARD; a new remote type needs its own case, or it would be
// listed as id 1, "TMB".
std::pair<int, const char*> remoteEntry(int type) {
    switch (type) {
        case REMOTE_INTERNAL_AMBIENT:
            return {18, "TEC"};
        case REMOTE_CPU_VR:
            return {19, "TCPUVRM"};
        case REMOTE_DGPU_VR:
            return {20, "TdGPUVRM"};
        case REMOTE_MB_M2:
            return {9, "TM2"};
        case REMOTE_MB_MEMORY:
            return {5, "TMEM"};
        case REMOTE_MB_FAN_AIR_VENT:
            return {21, "TFANAIRVENT"};
        default:
            return {1, "TMB"};
    }
}

// The group list names fans by the board-wide fan ids, not the reader's.
std::pair<int, const char*> fanEntry(int type) {
    // The default branch serves FAN_PUMP, the remaining value in the fan label table.
    switch (type) {
        case FAN_CPU:
            return {2, "CPU"};
        case FAN_DGPU:
            return {4, "SYS3"};
        case FAN_SYSTEM1:
            return {1, "SYS"};
        case FAN_SYSTEM2:
            return {3, "SYS2"};
        default:
            return {5, "SYS4"};
    }
}

// Kept as the inverse of TransVoltageTypeToSensorType: id 12 stands for VOLT_3V3_STANDBY in both.
// The default branch serves VOLT_DC_IN.
std::pair<int, const char*> voltageEntry(int type) {
    switch (type) {
        case VOLT_VCCIN:
            return {13, "VCCIN"};
        case VOLT_VCCIO:
            return {14, "VCCIO"};
        case VOLT_3V3_STANDBY:
            return {12, "PLUS3VSB_IN"};
        case VOLT_3V3_MAIN:
            return {4, "V3VCC"};
        case VOLT_5V_STANDBY:
            return {5, "PLUS5VSB_IN"};
        case VOLT_5V_MAIN:
            return {2, "V5V"};
        case VOLT_MEMORY:
            return {15, "VMEMORY"};
        default:
            return {7, "DC_IN"};
    }
}

template <class Entry>
void collect(const std::map<int, int>& map, Entry entry, Pairs* out) {
    // The map is walked in rising key order, so a list follows the sensor types, not the ids or
    // the order of discovery.
    for (const auto& kv : map) out->push_back(entry(kv.first));
}

int writeLists(const char* operation, const Pairs& pairs, char* idList, char* nameList, unsigned int* idLength,
               unsigned int* nameLength) {
    // The text buffers are left untouched here, without even a terminating zero, so a caller must
    // look at the lengths before reading them.
    if (pairs.empty()) {
        *idLength = 0;
        *nameLength = 0;
        Log_Info(kLogTag, "%s no sensor on this device", operation);
        return 1;
    }
    std::string ids, names;
    for (const auto& [id, name] : pairs) {
        // One test serves both texts because they grow together, which keeps the n-th name paired
        // with the n-th id.
        if (!ids.empty()) {
            ids += ',';
            names += ',';
        }
        ids += std::to_string(id);
        names += name;
    }
    // With only the CPU package and PCH sensors the texts are "2,14" and "TCPU,TPCH", which need 5
    // and 10 bytes with the zero.
    const auto idNeed = static_cast<unsigned int>(ids.size() + 1);
    const auto nameNeed = static_cast<unsigned int>(names.size() + 1);
    // Both capacities are checked before either copy, so -3 leaves both buffers unchanged. Both
    // needed sizes are reported even when only one buffer is short, so a single retry can fix
    // both.
    if (*idLength < idNeed || *nameLength < nameNeed) {
        *idLength = idNeed;
        *nameLength = nameNeed;
        return -3;
    }
    // The needed size counts the terminating zero, so the copy brings it along.
    std::memcpy(idList, ids.c_str(), idNeed);
    std::memcpy(nameList, names.c_str(), nameNeed);
    *idLength = idNeed;
    *nameLength = nameNeed;
    // Logged after the copies because the line prints the caller's buffers.
    Log_Info(kLogTag, "%s idlist:%s, namelist:%s, idlength:%d, namelength:%d", operation, idList, nameList,
             static_cast<int>(idNeed), static_cast<int>(nameNeed));
    return 1;
}

}  // namespace

int KybHwMonitor::GetTempSensorGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength) {
    Pairs pairs;
    // Fix-report sensors come first, then the remote ones. With all ten present the id list is
    // "17,2,14,18,19,20,9,5,21,1".
    collect(fixReport_, fixReportEntry, &pairs);
    collect(remote_, remoteEntry, &pairs);
    return writeLists("GetTempSensorGroup", pairs, idList, nameList, idLength, nameLength);
}

int KybHwMonitor::GetFanSpeedSensorGroup(char* idList, char* nameList, unsigned int* idLength,
                                         unsigned int* nameLength) {
    Pairs pairs;
    collect(fans_, fanEntry, &pairs);
    return writeLists("GetFanSpeedSensorGroup", pairs, idList, nameList, idLength, nameLength);
}

int KybHwMonitor::GetVoltageSensorGroup(char* idList, char* nameList, unsigned int* idLength,
                                        unsigned int* nameLength) {
    Pairs pairs;
    collect(voltages_, voltageEntry, &pairs);
    return writeLists("GetVoltageSensorGroup", pairs, idList, nameList, idLength, nameLength);
}

}  // namespace KybHwMonitor

namespace {
// The free functions below all reach the monitor through here, so whichever is called first in the
// process sets off the discovery.
KybHwMonitor::KybHwMonitor& monitor() { return KybHwMonitor::KybHwMonitor::getInstance(); }
}  // namespace

int GetTemperatureFromKybEc(int id, float* degrees) { return monitor().GetTemperature(id, degrees); }
int GetFanSpeedFromKybEc(int id, int* rpm) { return monitor().GetFanSpeed(id, rpm); }
int GetVoltageFromKybEc(int id, float* volts) { return monitor().GetVoltage(id, volts); }

int GetCurrentThermalSensorGroupOnDevice(char* idList, char* nameList, unsigned int* idLength,
                                         unsigned int* nameLength) {
    return monitor().GetTempSensorGroup(idList, nameList, idLength, nameLength);
}
int GetCurrentFanSpeedSensorGroupOnDevice(char* idList, char* nameList, unsigned int* idLength,
                                          unsigned int* nameLength) {
    return monitor().GetFanSpeedSensorGroup(idList, nameList, idLength, nameLength);
}
int GetCurrentVoltageSensorGroupOnDevice(char* idList, char* nameList, unsigned int* idLength,
                                         unsigned int* nameLength) {
    return monitor().GetVoltageSensorGroup(idList, nameList, idLength, nameLength);
}

}  // namespace boardio
