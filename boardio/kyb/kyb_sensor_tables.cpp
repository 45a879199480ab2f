// Label texts and id translations of the Kyb controller's sensors.
#include "kyb/kyb_hw_monitor.h"

namespace boardio::KybHwMonitor {

// The keys must equal the driver's trimmed label text exactly, case and inner blanks included; an
// input with another label is ignored. The table is a static so that each call returns the same
// object: InitThermalSensorTypeMap compares an iterator from one call with end() from another.
const std::map<std::string, int>& fixReportMap() {
    static const std::map<std::string, int> m = {
        {"dGPU", FIX_DGPU},
        {"CPU Package", FIX_CPU_PACKAGE},
        {"PCH", FIX_PCH},
    };
    return m;
}

// No label here also appears in fixReportMap; one that did would be taken as a fix-report sensor,
// since that table is tested first.
const std::map<std::string, int>& remoteSensorMap() {
    static const std::map<std::string, int> m = {
        {"Internal Ambient", REMOTE_INTERNAL_AMBIENT},
        {"CPU Voltage Regulator", REMOTE_CPU_VR},
        {"dGPU Voltage Regulator", REMOTE_DGPU_VR},
        {"Motherboard Ambient (M.2)", REMOTE_MB_M2},
        {"Motherboard Ambient (Memory)", REMOTE_MB_MEMORY},
        {"Motherboard Ambient (Fan air vent)", REMOTE_MB_FAN_AIR_VENT},
        {"Baseboard Ambient", REMOTE_BASEBOARD},
    };
    return m;
}

const std::map<std::string, int>& fanSensorIdMap() {
    static const std::map<std::string, int> m = {
        {"CPU FAN", FAN_CPU},
        {"dGPU FAN", FAN_DGPU},
        {"System FAN1", FAN_SYSTEM1},
        {"System FAN2", FAN_SYSTEM2},
        {"Liquid Cooler FAN PUMP", FAN_PUMP},
    };
    return m;
}

const std::map<std::string, int>& voltageSensorIdMap() {
    static const std::map<std::string, int> m = {
        {"Processor Input Voltage", VOLT_VCCIN},
        {"CPU I/O Voltage", VOLT_VCCIO},
        {"3.3V StandBy Voltage", VOLT_3V3_STANDBY},
        {"3.3V Main Power Voltage", VOLT_3V3_MAIN},
        {"5V StandBy Voltage", VOLT_5V_STANDBY},
        {"5V Main Power Voltage", VOLT_5V_MAIN},
        {"Memory Voltage", VOLT_MEMORY},
        {"DC Input Voltage", VOLT_DC_IN},
    };
    return m;
}

// Id 21 gives 3 + 5 = 8, and GetTemperature takes the 3 off again. A further fix-report type would
// mean changing kRemote here together with the two 3s in GetTemperature.
int KybHwMonitor::TransTemperatureTypeToSensorType(int id) {
    constexpr int kRemote = 3;  // remote types follow the three fix-report ones
    switch (id) {
        case 1:
            return kRemote + REMOTE_BASEBOARD;
        case 2:
            return FIX_CPU_PACKAGE;
        case 5:
            return kRemote + REMOTE_MB_MEMORY;
        case 9:
            return kRemote + REMOTE_MB_M2;
        case 14:
            return FIX_PCH;
        case 17:
            return FIX_DGPU;
        case 18:
            return kRemote + REMOTE_INTERNAL_AMBIENT;
        case 19:
            return kRemote + REMOTE_CPU_VR;
        case 20:
            return kRemote + REMOTE_DGPU_VR;
        case 21:
            return kRemote + REMOTE_MB_FAN_AIR_VENT;
        // This -1 tells an unknown id apart from a known sensor that the device lacks, which gives
        // -2 later.
        default:
            return -1;
    }
}

// Subtracting 1 works because FanSensorType runs from 0 to 4 in the same order as these ids;
// reordering the enum would silently read other fans. Ids 0 and 6 give -1.
int KybHwMonitor::TransFanTypeToSensorType(int id) {
    // The reader's own fan ids: 1 CPU, 2 dGPU, 3 system 1, 4 system 2, 5 pump.
    return id >= 1 && id <= 5 ? id - 1 : -1;
}

// The ids have gaps, so each one is mapped by hand; 1 and 3, for example, give -1.
int KybHwMonitor::TransVoltageTypeToSensorType(int id) {
    switch (id) {
        case 2:
            return VOLT_5V_MAIN;
        case 4:
            return VOLT_3V3_MAIN;
        case 5:
            return VOLT_5V_STANDBY;
        case 7:
            return VOLT_DC_IN;
        case 12:
            return VOLT_3V3_STANDBY;
        case 13:
            return VOLT_VCCIN;
        case 14:
            return VOLT_VCCIO;
        case 15:
            return VOLT_MEMORY;
        default:
            return -1;
    }
}

}  // namespace boardio::KybHwMonitor
