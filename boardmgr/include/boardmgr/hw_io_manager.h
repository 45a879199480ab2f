// TeskCHwIoManager: the board hardware manager that boardlinkd and boardctld
// embed. Constructing it identifies the board, loads its kernel drivers and
// initialises libboardio for it; every operation then checks that the board
// was identified (-2 otherwise, outputs untouched), checks its arguments (a
// null output or a value outside its range is -1, nothing done) and hands
// the call to the hardware adapter.
//
// Results: 1 success, 0 failure, -1 invalid argument, -2 board, feature or
// id not supported, -4 the caller's buffer is too small. No operation throws.
// Threads: once constructed, the manager may be called from several threads
// at once (boardlinkd calls it from its loop and from its lanes). Every board
// step runs under libboardio's board lock, which keeps steps apart across
// processes (by polling) and across the threads of one process:
// those queue for it in the order they came and the next is woken as soon as
// it is let go, so a short call never waits a poll interval behind a long
// one's start. What the manager keeps between calls (the model, the fan
// capability and current mode, the USB switches, the extended-I/O answer) is
// read at construction or kept in atomics; two changes of one kind (two fan
// mode sets) made at once from two threads still land in either order, so a
// caller that needs an order makes them from one thread, as boardlinkd's
// lanes do. Construction and destruction are one thread's alone.
#pragma once

#include <memory>

#define BOARDMGR_API __attribute__((visibility("default")))

class CHwIoAdapter;

class BOARDMGR_API TeskCHwIoManager {
public:
    // Log front end: lines go into libboardio's log under the logger's name.
    class BOARDMGR_API Logger {
    public:
        // The name is cut to 100 characters; a null name is reported on
        // standard output and replaced by "DEFAULT LOGGER".
        explicit Logger(const char* name);

        // A format with a '%' is formatted printf-style (at most 8192
        // characters); one without is written as it stands. A debug line
        // is not even formatted unless libboardio keeps debug lines (its
        // config.xml says "MinLogLevel" DEBUG, read once per process).
        void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
        void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
        void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

        const char* name() const { return mLoggerName; }

    private:
        static constexpr int kMaxNameLength = 100;
        char mLoggerName[kMaxNameLength + 1] = {};
    };

    // GPIO pin types that GetGpioPinType reports.
    static constexpr int GPIO_PIN_TYPE_DEFAULT = 0;
    static constexpr int GPIO_PIN_TYPE_DIO = 1;
    static constexpr int GPIO_PIN_TYPE_DIO16 = 2;

    // The GPIO bank id: every pin of the board at once.
    static constexpr unsigned int GPIO_BANK_ID = 0x10000;

    // The most bytes an I2C transfer moves each way: what one i2c-dev
    // message carries.
    static constexpr unsigned int I2C_MAX_TRANSFER = 8192;

    TeskCHwIoManager();
    ~TeskCHwIoManager();
    TeskCHwIoManager(const TeskCHwIoManager&) = delete;
    TeskCHwIoManager& operator=(const TeskCHwIoManager&) = delete;

    // The board was identified in the model table (worked out once).
    bool isModelSupported();

    // Identification, product and features. funType: 1 hardware monitor,
    // 2 watchdog, 3 power schedule, 4 GPIO, 5 fan control, 6 I2C, 7 USB
    // power, 8 sleep, 9 extended I/O, 10 buzzer.
    int GetFunctionSupport(int funType, bool* supported);
    int GetProductInfo(int* product);
    int GetGpioPinType(int* pinType);

    // Sensors: temperature 1..21, fan 1..6, voltage 1..15.
    int HwmGetTemperature(int sensor, float* value);
    int HwmGetFanSpeed(int sensor, int* rpm);
    int HwmGetVoltage(int sensor, float* value);
    int HwmGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idListLength,
                                        unsigned int* nameListLength);
    int HwmGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idListLength,
                                     unsigned int* nameListLength);
    int HwmGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idListLength,
                                    unsigned int* nameListLength);

    // Watchdog (seconds).
    int GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset);
    int GetWatchdogTimerValue(unsigned int* seconds);
    int SetWatchdogTimerValue(int seconds);
    int DisableWatchdogTimer();
    // autoStart: the settings are stored and boardctld clears the watchdog.
    int WDogStart(bool autoStart, int delayTime, int clearTime, int resetTime);
    int WDogStop();
    int WDogClearTimer();
    int WDogGetWdtServiceStatus(bool* running);
    int GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime);
    int SetWdtConfigData(int switchOn, int delayTime, int resetTime, int clearTime);

    // GPIO: a single pin id or GPIO_BANK_ID. The forms without a mask derive
    // it from the id and the board's pin type.
    int GPIOQueryId(unsigned int id, unsigned int* inputCaps, unsigned int* outputCaps);
    int GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* directions);
    int GPIOGetDirection(unsigned int id, unsigned int* directions);
    int GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int directions);
    int GPIOSetDirection(unsigned int id, unsigned int directions);
    int GPIOGetLevel(unsigned int id, unsigned int mask, unsigned int* levels);
    int GPIOGetLevel(unsigned int id, unsigned int* levels);
    int GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int levels);
    int GPIOSetLevel(unsigned int id, unsigned int levels);
    int GPIOExportSysNode();
    int GetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable);
    int SetGpioConfigData(int switchOn, int directions, int levels);
    int SetGpioNvramData(int directions, int levels);

    // I2C, display backlight, buzzer and board strings (kinds 1..7).
    // I2CAccess: a command of 1 or 2 bytes at the front of the write bytes;
    // its counts are one more than the bytes moved, at most
    // I2C_MAX_TRANSFER + 1. I2CAccessRaw: exact counts up to I2C_MAX_TRANSFER.
    // A buffer may be null only where its count moves no byte.
    int I2CGetBusCap(int bus, unsigned int* maxBlockLength);
    int I2CProbeDevice(int bus, unsigned int address);
    int I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                  unsigned int commandWidth, unsigned int readCount, unsigned char* readBytes);
    int I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                     unsigned int readCount, unsigned char* readBytes);
    int DisplayBackLightGetEnable(unsigned int display, unsigned int* enabled);
    int DisplayBackLightSetEnable(unsigned int display, unsigned int enable);
    int DisplayGetBrightness(unsigned int display, unsigned int* brightness);
    int DisplaySetBrightness(unsigned int display, unsigned int brightness);
    int Beep(unsigned int frequency, unsigned int duration);
    int HwmBoardStrGetData(int stringKind, char* buffer, unsigned int* length);

    // Fan control: fans 0..4, modes 0..4 (FAN_MODE), curves of 4 or 8 points.
    int GetFanControlFanMode(int* mode);
    int SetFanControlFanMode(int mode);
    int SetFanControlFanMode2Sio(int mode);
    int GetFanControlFanSupport(unsigned int fan, bool* supported);
    int SetFanControlNormalMode();
    int SetFanControlFanModeWithNsmf(int mode);
    int SetFanControlManualModeByFan(unsigned int fan, unsigned int temp1, unsigned int temp2, unsigned int temp3,
                                     unsigned int temp4, unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                     unsigned int duty4);
    int SetFanControlManualByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                     unsigned int* duties);
    int SetFanControlData2SioByFan(unsigned int fan, unsigned int temp1, unsigned int temp2, unsigned int temp3,
                                   unsigned int temp4, unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                   unsigned int duty4);
    int SetFanControlData2SioByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                       unsigned int* duties);
    int GetFanControlFanDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2, unsigned int* temp3,
                                  unsigned int* temp4, unsigned int* duty1, unsigned int* duty2, unsigned int* duty3,
                                  unsigned int* duty4);
    int GetFanControlFanDataByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                      unsigned int* duties);
    int GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2, unsigned int* temp3,
                                   unsigned int* temp4, unsigned int* duty1, unsigned int* duty2, unsigned int* duty3,
                                   unsigned int* duty4);
    int GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int stepCount,
                                       unsigned int* temperatures, unsigned int* duties);
    int GetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap);

    // Power schedule: type 1 power-on, 2 shutdown, 3 suspend, 4 restart;
    // modes 0 off, 1 once, 2 daily, 3 weekly (day 0..7, 0 and 7 Sunday),
    // 4 monthly (day 1..31); times 0..23:0..59:0..59. The full week is the
    // hour and minute of each day, Monday first, -1 in either a day off.
    int GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
    int SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                               bool startWhenAvailable);
    int GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                       int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                       int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                       int* sunMinute);
    int SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                       int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour,
                                       int friMinute, int satHour, int satMinute, int sunHour, int sunMinute,
                                       bool startWhenAvailable);
    int UpdateBootUpFullWeek();

    // USB power: switches 0..9; a switch byte is a bitmap of switches; a
    // refresh keeps the switches off for 0..10000 ms.
    int GetUsbPowerStatusBySingle(int switchNr, bool* enabled);
    int GetUsbPowerStatusByGroup(unsigned int* switchByte);
    int GetUsbPowerSWSupport(unsigned int* switchByte);
    int SetUsbPowerBySingle(int switchNr, bool enable);
    int SetUsbPowerByGroup(unsigned int switchByte);
    int RefreshUsbPowerBySingle(int switchNr, int interval);
    int RefreshUsbPowerByGroup(unsigned int switchByte, int interval);
    int GetUsbPowerAvailableUsbPort(int switchNr, char* portNameList, int bufferSize);
    int GetUsbPowerCorrespondingSwitch(char* portName, int* switchNr);

private:
    std::unique_ptr<CHwIoAdapter> mAdapter;
    int mIsModelSupport = -1;  // -1 not asked yet, 0 no, 1 yes
    Logger mLogger{"TeskCHwIoManager"};
};
