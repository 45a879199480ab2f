// Mixed back-end: routes each operation to the Super I/O or the embedded
// controller as the board's model configuration (modelConfig.xml) says.
#pragma once

#include "core/io_control_base.h"

namespace boardio {

class MultiIoControl : public IoControlBase {
public:
    // ioType 2; reads the model configuration.
    MultiIoControl();
    ~MultiIoControl() override;
    const char* GetName() override;

    /* 1 */ int GetTemperature(int sensorId, float* degrees) override;
    /* 2 */ int GetFanSpeed(int sensorId, int* rpm) override;
    /* 3 */ int GetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts) override;
    /* 4 */ int GpioQueryId(unsigned int gpioId, int driver) override;
    /* 5 */ int GpioGetDirection(unsigned int gpioId, bool* isInput, int driver) override;
    /* 6 */ int GpioSetDirection(unsigned int gpioId, bool input, int driver) override;
    /* 7 */ int GpioGetLevel(unsigned int gpioId, bool* level, int driver) override;
    /* 8 */ int GpioSetLevel(unsigned int gpioId, bool level, int driver) override;
    /* 9 */ int GpioSetNodeExport(int driver) override;
    /* 10 */ int GpioGetExtIoSupportByVORDAN(bool* supported) override;
    /* 11 */ int PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                                  bool startWhenAvailable) override;
    /* 12 */ int PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute,
                                  int* second) override;
    /* 13 */ int PowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                          int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                          int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                          int sunMinute, bool startWhenAvailable) override;
    /* 14 */ int PowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                          int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                          int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                          int* sunMinute) override;
    /* 15 */ int UpdateDeviceBootUpFullWeekToWmi() override;
    /* 16 */ int EnableWatchdogTimer(unsigned int seconds) override;
    /* 17 */ int DisableWatchdogTimer() override;
    /* 18 */ int SetWatchdogTimerValue(unsigned int seconds) override;
    /* 19 */ int GetWatchdogTimerValue(unsigned int* seconds) override;
    /* 20 */ int StartWatchdog(int seconds) override;
    /* 21 */ int StopWatchdog() override;
    /* 22 */ int ClearWatchdogTimer() override;
    /* 23 */ int GetWatchdogStatus(bool* running) override;
};

}  // namespace boardio
