// EC back-end sensors (slots 1-3), each under the board lock with the
// board's EC type.
#include "core/cmutex.h"
#include "ec/ec_hw_monitor.h"
#include "ec/io_ec_control.h"

namespace boardio {

int IoEcControl::GetTemperature(int sensorId, float* degrees) {
    CMutex lock("GetTemperature");
    return lock.ExecuteWith3Param(sensorId, degrees, ecType, &EcHwMonitor::EcGetTemperature);
}

int IoEcControl::GetFanSpeed(int sensorId, int* rpm) {
    CMutex lock("GetFanSpeed");
    return lock.ExecuteWith3Param(sensorId, rpm, ecType, &EcHwMonitor::EcGetFanSpeed);
}

// The controller reports its rails itself: the divider resistors are not used.
int IoEcControl::GetVoltage(int sensorId, unsigned int, unsigned int, float* volts) {
    CMutex lock("GetVoltage");
    return lock.ExecuteWith3Param(sensorId, volts, ecType, &EcHwMonitor::EcGetVoltage);
}

}  // namespace boardio
