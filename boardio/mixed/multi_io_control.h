// Mixed back-end: routes each operation to the Super I/O or the embedded
// controller as the board's model configuration (modelConfig.xml) says:
// sensors by their map entry, GPIO and the watchdog by their I/O types, fan
// control through the base operations with the configured fan I/O type.
// Slot bodies by feature in mixed/multi_io_control_<feature>.cpp.
//
// GPIO, watchdog, schedule and USB port slots run the chip back-ends' own
// slot bodies (same device functions, same lock names), held privately.
#pragma once

#include <memory>

#include "core/io_control_base.h"
#include "mixed/model_config.h"

namespace boardio {

class MultiIoControl : public IoControlBase {
public:
    // ioType 2; reads the model configuration (modelConfig.xml, created
    // empty when missing) and takes the GPIO, fan and watchdog I/O types
    // from it. A board that never routes through the mixed back-end has no
    // model configuration: it is built with `boardUsesIt` false, reads no
    // file and routes everything to the Super I/O.
    explicit MultiIoControl(bool boardUsesIt = true);
    ~MultiIoControl() override;
    const char* GetName() override;

    // Reads modelConfig.xml into the model configuration.
    void GetModelConfig();
    const ModelConfig& modelConfig() const { return modelConfig_; }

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
    // The switches take the board's EC kind as their layout.
    /* 40 */ int EnableUsbPowerSingle(int switchId, bool enable) override;
    /* 41 */ int EnableUsbPowerGroup(unsigned short switchMask, unsigned short states) override;
    /* 42 */ int GetSupportedSwitchBitMap(unsigned short* bitmap) override;
    /* 43 */ int GetUsbPowerStatusSingle(int switchId, bool* enabled) override;
    /* 44 */ int GetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states) override;
    /* 45 */ int GetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize) override;
    /* 46 */ int GetUsbPowerCorrespondingSwitch(const char* portName, int* switchId) override;
    /* 47 */ int IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId) override;
    /* 48 */ int IsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask) override;

private:
    // The chip back-end a routed call goes to.
    IoControlBase& chip(IO_TYPE io);

    ModelConfig modelConfig_;
    std::unique_ptr<IoControlBase> sio_;
    std::unique_ptr<IoControlBase> ec_;
};

}  // namespace boardio
