// Placeholder: these bodies fail until the sensor family (EC hardware monitor) replaces this file.
// Locked: EcHwMonitor::EcGetTemperature/EcGetFanSpeed/EcGetVoltage with ecType.
#include "ec/io_ec_control.h"

namespace boardio {

int IoEcControl::GetTemperature(int, float*) { return 0; }
int IoEcControl::GetFanSpeed(int, int*) { return 0; }
int IoEcControl::GetVoltage(int, unsigned int, unsigned int, float*) { return 0; }

}  // namespace boardio
