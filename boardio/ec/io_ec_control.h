// Embedded-controller back-end. Slot bodies by feature in
// ec/io_ec_control_<feature>.cpp (see core/io_control_base.h).
#pragma once

#include "core/io_control_base.h"

namespace boardio {

// Back-end that IoController makes active for EC kinds other than 2, 3 and 4; those go to the
// mixed back-end, and this object then stays idle with ecType 0. The order matters: the
// constructor leaves ecType at 0 and IoController sets it afterwards, before handing the object
// out. The EcHwMonitor tables serve types 1 to 6 only, so a lookup with 0 finds no input. Callers
// hold an IoControlBase pointer and reach these methods by virtual dispatch, so the USB calls
// declared here take the place of the base class bodies.
class IoEcControl : public IoControlBase {
public:
    // ioType 1, fanIoType 1, ecType 0 (the controller sets ecType).
    IoEcControl();
    // Returns a string literal, which stays valid for the whole run and must not be freed. As with
    // the methods below, override makes the compiler reject a signature that no longer agrees with
    // the base class, so a change to a parameter list has to be made in both places. The number in
    // front of a method is its slot number, not its position: slot 10 stands last.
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
    /* 40 */ int EnableUsbPowerSingle(int switchId, bool enable) override;
    /* 41 */ int EnableUsbPowerGroup(unsigned short switchMask, unsigned short states) override;
    /* 42 */ int GetSupportedSwitchBitMap(unsigned short* bitmap) override;
    /* 43 */ int GetUsbPowerStatusSingle(int switchId, bool* enabled) override;
    /* 44 */ int GetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states) override;
    /* 45 */ int GetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize) override;
    /* 46 */ int GetUsbPowerCorrespondingSwitch(const char* portName, int* switchId) override;
    /* 47 */ int IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId) override;
    /* 48 */ int IsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask) override;
    // No lock, no device: reports false with result 1.
    /* 10 */ int GpioGetExtIoSupportByVORDAN(bool* supported) override;
};

}  // namespace boardio
