// Placeholder: these bodies fail until the sensor family (Super I/O hardware monitor) replaces this file.
// Locked: HwMonitor::HwMonitorGetTemperature/GetFanSpeed/GetVoltage.
#include "sio/io_sio_control.h"

namespace boardio {

int IoSioControl::GetTemperature(int, float*) { return 0; }
int IoSioControl::GetFanSpeed(int, int*) { return 0; }
int IoSioControl::GetVoltage(int, unsigned int, unsigned int, float*) { return 0; }

}  // namespace boardio
