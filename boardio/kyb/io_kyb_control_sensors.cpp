// Placeholder: these bodies fail until the Kyb-EC sensor family replaces this file.
// Locked: GetTemperatureFromKybEc ... and the GetCurrent*SensorGroupOnDevice lists.
#include "kyb/io_kyb_control.h"

namespace boardio {

int IoKybControl::GetTemperature(int, float*) { return 0; }
int IoKybControl::GetFanSpeed(int, int*) { return 0; }
int IoKybControl::GetVoltage(int, unsigned int, unsigned int, float*) { return 0; }
int IoKybControl::GetSupportedTemperatureGroup(char*, char*, unsigned int*, unsigned int*) { return 0; }
int IoKybControl::GetSupportedFanSpeedGroup(char*, char*, unsigned int*, unsigned int*) { return 0; }
int IoKybControl::GetSupportedVoltageGroup(char*, char*, unsigned int*, unsigned int*) { return 0; }

}  // namespace boardio
