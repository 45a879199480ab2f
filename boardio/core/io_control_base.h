// The back-end interface: 52 operations ("slots") that each hardware family
// offers. IoEcControl (ec/), IoSioControl (sio/), IoKybControl (kyb/) and
// MultiIoControl (mixed/) derive from it; IoController picks the active one.
//
// How slot bodies are laid out (so each feature family owns its own files):
//   - Every back-end header declares all of its overrides.
//   - Slot bodies live in one file per back-end and feature:
//       <family>/io_<family>_control_<feature>.cpp
//     e.g. ec/io_ec_control_sensors.cpp, sio/io_sio_control_watchdog.cpp,
//     kyb/io_kyb_control_schedule.cpp, and for the shared base bodies
//     core/io_control_base_fan.cpp and core/io_control_base_usb.cpp.
//   - A file whose first line reads "Placeholder" holds bodies that fail
//     (0, outputs untouched) until the family that builds the feature
//     replaces the whole file; the line below it says which family.
//   - A locked slot builds CMutex with the operation's own name and runs its
//     device function through it (core/cmutex.h), e.g.
//         CMutex lock("GetTemperature");
//         return lock.ExecuteWith3Param(id, degrees, ecType, &EcHwMonitor::EcGetTemperature);
//     A slot that runs the firmware-setup tool is a firmware operation
//     instead (core/firmware_operation.h): the tool calls lock themselves.
//
// Result codes are libboardio's: 1 success, 0 failure (also lock not
// obtained), -1 invalid argument, -2 not supported; device results pass
// through unchanged. The exports have already refused null pointers.
#pragma once

namespace boardio {

// Switching a USB port on (a refresh's last step among others) is never
// given up behind a firmware-setup tool call that runs to its 30 s limit
// under the board lock: it waits 40 tries, where others give up after 20.
// Every back-end's switch-on waits so.
inline constexpr unsigned int kUsbSwitchOnTries = 40;
unsigned int usbSwitchLockTries(bool switchesOn);

class IoControlBase {
public:
    IoControlBase() = default;
    virtual ~IoControlBase() = default;
    IoControlBase(const IoControlBase&) = delete;
    IoControlBase& operator=(const IoControlBase&) = delete;

    // Kinds handed to the device functions; 0 unless a constructor sets them.
    int ioType = 0;         // IO_TYPE of the back-end; given to the USB power switches
    int fanIoType = 0;      // fan hardware: 0 Super I/O, 1 EC, 3 Kyb-EC
    int gpioIoType = 0;     // mixed back-end only
    int wdtIoType = 0;      // mixed back-end only
    int ecType = 0;         // EC_TYPE, set by the controller (EC and mixed)
    int hwmonitorType = 0;  // HWMONITOR_TYPE, set on the Super I/O back-end

    /* 0 */ virtual const char* GetName();

    // Sensors
    /* 1 */ virtual int GetTemperature(int sensorId, float* degrees) = 0;
    /* 2 */ virtual int GetFanSpeed(int sensorId, int* rpm) = 0;
    /* 3 */ virtual int GetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts) = 0;

    // GPIO
    /* 4 */ virtual int GpioQueryId(unsigned int gpioId, int driver) = 0;
    /* 5 */ virtual int GpioGetDirection(unsigned int gpioId, bool* isInput, int driver) = 0;
    /* 6 */ virtual int GpioSetDirection(unsigned int gpioId, bool input, int driver) = 0;
    /* 7 */ virtual int GpioGetLevel(unsigned int gpioId, bool* level, int driver) = 0;
    /* 8 */ virtual int GpioSetLevel(unsigned int gpioId, bool level, int driver) = 0;
    /* 9 */ virtual int GpioSetNodeExport(int driver) = 0;
    /* 10 */ virtual int GpioGetExtIoSupportByVORDAN(bool* supported) = 0;

    // Power schedule
    /* 11 */ virtual int PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                                          bool startWhenAvailable) = 0;
    /* 12 */ virtual int PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute,
                                          int* second) = 0;
    /* 13 */ virtual int PowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                                  int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                                  int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                                  int sunMinute, bool startWhenAvailable) = 0;
    /* 14 */ virtual int PowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                                  int* tueMinute, int* wedHour, int* wedMinute, int* thuHour,
                                                  int* thuMinute, int* friHour, int* friMinute, int* satHour,
                                                  int* satMinute, int* sunHour, int* sunMinute) = 0;
    /* 15 */ virtual int UpdateDeviceBootUpFullWeekToWmi() = 0;

    // Watchdog
    /* 16 */ virtual int EnableWatchdogTimer(unsigned int seconds) = 0;
    /* 17 */ virtual int DisableWatchdogTimer() = 0;
    /* 18 */ virtual int SetWatchdogTimerValue(unsigned int seconds) = 0;
    /* 19 */ virtual int GetWatchdogTimerValue(unsigned int* seconds) = 0;
    /* 20 */ virtual int StartWatchdog(int seconds) = 0;
    /* 21 */ virtual int StopWatchdog() = 0;
    /* 22 */ virtual int ClearWatchdogTimer() = 0;
    /* 23 */ virtual int GetWatchdogStatus(bool* running) = 0;

    // Fan control: shared by every back-end, passing fanIoType
    // (core/io_control_base_fan.cpp).
    /* 24 */ virtual int SetFanControlNormalMode(int* fanMapping);
    /* 25 */ virtual int SetFanControlFanModeWithNsmf(int* fanMapping, int mode);
    /* 26 */ virtual int SetFanControlManualModeByFan(unsigned int fanIndex, unsigned int ioFanId, unsigned int temp1,
                                                      unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                                      unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                                      unsigned int duty4);
    /* 27 */ virtual int SetFanControlManualByFanStep(unsigned int fanIndex, unsigned int ioFanId,
                                                      unsigned int stepCount, unsigned int* temperatures,
                                                      unsigned int* duties);
    /* 28 */ virtual int SetFanControlData2SioByFan(unsigned int ioFanId, unsigned int temp1, unsigned int temp2,
                                                    unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                                    unsigned int duty2, unsigned int duty3, unsigned int duty4);
    /* 29 */ virtual int SetFanControlData2SioByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                        unsigned int* temperatures, unsigned int* duties);
    /* 30 */ virtual int GetFanControlFanDataByFan(unsigned int ioFanId, unsigned int* temp1, unsigned int* temp2,
                                                   unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                                   unsigned int* duty2, unsigned int* duty3, unsigned int* duty4);
    /* 31 */ virtual int GetFanControlFanDataByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                       unsigned int* temperatures, unsigned int* duties);
    /* 32 */ virtual int GetFanControlFanModeNum(int* mode);
    /* 33 */ virtual int SetFanControlFanModeNum(int mode);
    // Runs slot 35 and takes no lock of its own (slot 35 takes it).
    /* 34 */ virtual int SetFanControlFanMode2Sio(int mode);
    /* 35 */ virtual int SetFanControlFanModeForCurrent(int mode);
    /* 36 */ virtual int GetFanControlNsmfDataByFan(unsigned int fanIndex, unsigned int* temp1, unsigned int* temp2,
                                                    unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                                    unsigned int* duty2, unsigned int* duty3, unsigned int* duty4);
    /* 37 */ virtual int GetFanControlNsmfDataByFanStep(unsigned int fanIndex, unsigned int mode,
                                                        unsigned int stepCount, unsigned int* temperatures,
                                                        unsigned int* duties);
    /* 38 */ virtual int GetFanControlCapability(int* modeVersion, int* curveStep, int* modeListBitMap,
                                                 int* manualBitMap);
    /* 39 */ virtual int GetFanSupportByNsmf(unsigned int fanIndex, bool* supported);

    // USB power: 40-44 shared, passing ioType and hwmonitorType
    // (core/io_control_base_usb.cpp); 45-48 answer -2 unless overridden.
    /* 40 */ virtual int EnableUsbPowerSingle(int switchId, bool enable);
    /* 41 */ virtual int EnableUsbPowerGroup(unsigned short switchMask, unsigned short states);
    /* 42 */ virtual int GetSupportedSwitchBitMap(unsigned short* bitmap);
    /* 43 */ virtual int GetUsbPowerStatusSingle(int switchId, bool* enabled);
    /* 44 */ virtual int GetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states);
    /* 45 */ virtual int GetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize);
    /* 46 */ virtual int GetUsbPowerCorrespondingSwitch(const char* portName, int* switchId);
    /* 47 */ virtual int IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId);
    /* 48 */ virtual int IsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask);

    // Sensor groups (Kyb-EC only): -2 unless overridden.
    /* 49 */ virtual int GetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                      unsigned int* nameListLength);
    /* 50 */ virtual int GetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                   unsigned int* nameListLength);
    /* 51 */ virtual int GetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                  unsigned int* nameListLength);
};

}  // namespace boardio
