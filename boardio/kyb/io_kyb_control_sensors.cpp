// Kyb-EC back-end sensors (slots 1-3) and the lists of sensors present
// (slots 49-51), each under the board lock.
#include "core/cmutex.h"
#include "kyb/io_kyb_control.h"
#include "kyb/kyb_hw_monitor.h"

namespace boardio {

// The reader goes in as a function pointer and its result comes back as is: 1, 0, -1 or -2 as the
// reader defines them. The first such call in a process also builds the sensor maps, so it reads
// many more files than later ones.
int IoKybControl::GetTemperature(int sensorId, float* degrees) {
    CMutex lock("GetTemperature");
    return lock.ExecuteWith2Param(sensorId, degrees, &GetTemperatureFromKybEc);
}

// The id is passed on untranslated; the reader turns it into a fan type itself, id 1 being the CPU
// fan.
int IoKybControl::GetFanSpeed(int sensorId, int* rpm) {
    CMutex lock("GetFanSpeed");
    return lock.ExecuteWith2Param(sensorId, rpm, &GetFanSpeedFromKybEc);
}

// The controller reports its rails itself: the divider resistors are not used.
int IoKybControl::GetVoltage(int sensorId, unsigned int, unsigned int, float* volts) {
    CMutex lock("GetVoltage");
    return lock.ExecuteWith2Param(sensorId, volts, &GetVoltageFromKybEc);
}

// Both lengths are in-out: they carry the buffer capacities in and the needed sizes out. After -3
// the caller can allocate the reported sizes and ask again.
int IoKybControl::GetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idListLength,
                                               unsigned int* nameListLength) {
    CMutex lock("GetSupportedTemperatureGroup");
    return lock.ExecuteWith4Param(idList, nameList, idListLength, nameListLength,
                                  &GetCurrentThermalSensorGroupOnDevice);
}

int IoKybControl::GetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idListLength,
                                            unsigned int* nameListLength) {
    CMutex lock("GetSupportedFanSpeedGroup");
    return lock.ExecuteWith4Param(idList, nameList, idListLength, nameListLength,
                                  &GetCurrentFanSpeedSensorGroupOnDevice);
}

// An empty list still returns 1 with both lengths 0, so the return code alone does not show that a
// sensor exists.
int IoKybControl::GetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idListLength,
                                           unsigned int* nameListLength) {
    CMutex lock("GetSupportedVoltageGroup");
    return lock.ExecuteWith4Param(idList, nameList, idListLength, nameListLength,
                                  &GetCurrentVoltageSensorGroupOnDevice);
}

}  // namespace boardio
