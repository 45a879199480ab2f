// Mixed back-end sensors (slots 1-3): each sensor goes to the chip its map
// entry names, under the board lock; a sensor the model does not have
// gives the lookup's result without touching the hardware.
#include "config/log.h"
#include "core/cmutex.h"
#include "ec/ec_hw_monitor.h"
#include "mixed/multi_io_control.h"
#include "sio/hw_monitor.h"

namespace boardio {
namespace {
constexpr const char* TAG = "MultiIoControl";
}

int MultiIoControl::GetTemperature(int sensorId, float* degrees) {
    Log_Debug(TAG, "GetTemperature, tmpType = %d", sensorId);
    IO_TYPE io = SIO;
    int rc = modelConfig_.GetHWIoType(HW_TEMPERATURE, sensorId, &io);
    Log_Debug(TAG, "GetTemperature, tmpType = %d, ioType = %d, ecType = %d", sensorId, io, ecType);
    if (rc != 1) return rc;
    CMutex lock("GetTemperature");
    if (io == EC) return lock.ExecuteWith3Param(sensorId, degrees, ecType, &EcHwMonitor::EcGetTemperature);
    return lock.ExecuteWith2Param(sensorId, degrees, &HwMonitor::HwMonitorGetTemperature);
}

int MultiIoControl::GetFanSpeed(int sensorId, int* rpm) {
    IO_TYPE io = SIO;
    int rc = modelConfig_.GetHWIoType(HW_FAN_SPEED, sensorId, &io);
    Log_Debug(TAG, "GetFanSpeed, fanType = %d, ioType = %d, ecType = %d", sensorId, io, ecType);
    if (rc != 1) return rc;
    CMutex lock("GetFanSpeed");
    if (io == EC) return lock.ExecuteWith3Param(sensorId, rpm, ecType, &EcHwMonitor::EcGetFanSpeed);
    return lock.ExecuteWith2Param(sensorId, rpm, &HwMonitor::HwMonitorGetFanSpeed);
}

int MultiIoControl::GetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts) {
    IO_TYPE io = SIO;
    int rc = modelConfig_.GetHWIoType(HW_VOLTAGE, sensorId, &io);
    Log_Debug(TAG, "GetVoltage, voltType = %d, ioType = %d, ecType = %d", sensorId, io, ecType);
    if (rc != 1) return rc;
    CMutex lock("GetVoltage");
    // The EC reports its rails itself: the divider resistors stay here.
    if (io == EC) return lock.ExecuteWith3Param(sensorId, volts, ecType, &EcHwMonitor::EcGetVoltage);
    return lock.ExecuteWith4Param(sensorId, resistor1, resistor2, volts, &HwMonitor::HwMonitorGetVoltage);
}

}  // namespace boardio
