// Super I/O back-end sensors (slots 1-3), each under the board lock.
#include "core/cmutex.h"
#include "sio/hw_monitor.h"
#include "sio/io_sio_control.h"

namespace boardio {

// A lock not obtained gives 0 and the chip is not read, so *degrees keeps the caller's value;
// otherwise the sensor step's own result passes through.
int IoSioControl::GetTemperature(int sensorId, float* degrees) {
    CMutex lock("GetTemperature");
    return lock.ExecuteWith2Param(sensorId, degrees, &HwMonitor::HwMonitorGetTemperature);
}

int IoSioControl::GetFanSpeed(int sensorId, int* rpm) {
    CMutex lock("GetFanSpeed");
    return lock.ExecuteWith2Param(sensorId, rpm, &HwMonitor::HwMonitorGetFanSpeed);
}

// Both resistor values go to the sensor step unchanged; nothing is scaled here.
int IoSioControl::GetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts) {
    CMutex lock("GetVoltage");
    return lock.ExecuteWith4Param(sensorId, resistor1, resistor2, volts, &HwMonitor::HwMonitorGetVoltage);
}

}  // namespace boardio
