// CHwIoAdapter: the model-aware layer between TeskCHwIoManager and libboardio.
//
// Its constructor is the board set-up of the process: identify the model
// (ModelInfo, which also loads the kernel drivers), initialise libboardio
// with the export the model calls for and fill the caches below. The
// destructor un-initialises libboardio.
//
// Every call into libboardio runs inside a guard (adapter_guard.h): an
// exception raised there is logged as "<operation> Failed : <text>" and the
// operation returns what it had reached, so nothing crosses the manager.
//
// One file per family:
//   adapter_setup.cpp      construction, identification, un-initialisation
//   adapter_features.cpp   function support, product information, pin type
//   adapter_config.cpp     stored GPIO and watchdog settings, GPIO NVRAM
//   adapter_gpio_rules.cpp GPIO parameter rules and bank ranges
//   adapter_sensors.cpp    sensors and sensor lists
//   adapter_fan.cpp        fan modes and curves
//   adapter_gpio.cpp       GPIO ids and pins
//   adapter_usb.cpp        USB power switches
//   adapter_watchdog.cpp   watchdog and the hand-off to boardctld
//   adapter_schedule.cpp   power schedule and sleep support
//   adapter_devices.cpp    I2C, display backlight, buzzer, board strings
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "model_info/model_info.h"

class CHwIoAdapter {
public:
    CHwIoAdapter();
    ~CHwIoAdapter();
    CHwIoAdapter(const CHwIoAdapter&) = delete;
    CHwIoAdapter& operator=(const CHwIoAdapter&) = delete;

    // --- set-up, features, product (adapter_setup.cpp, adapter_features.cpp)
    bool isModelSupported();
    int GetFunctionSupport(int funType, bool* supported);
    int GetProductInfo(int* product);
    int GetGpioPinType(int* pinType);

    // --- stored settings (adapter_config.cpp): any non-zero libboardio
    // result counts as 1.
    int GPIOGetConfigData(int* switchOn, int* directions, int* levels, int* storeDisable);
    int GPIOSetConfigData(int switchOn, int directions, int levels);
    int GPIOSetNvramData(int directions, int levels);
    int WDTGetConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime);
    int WDTSetConfigData(int switchOn, int delayTime, int resetTime, int clearTime);

    // --- GPIO parameter rules (adapter_gpio_rules.cpp): 1 valid, -1 not.
    int IsGetParamAvailable(unsigned int id, unsigned int mask);
    int IsSetParamAvailable(unsigned int id, unsigned int mask, unsigned int value, bool isLevel);
    // The bank bit positions [begin, end) a bank operation walks.
    void QueryBankIdInterval(int* begin, int* end);

    // --- sensors (adapter_sensors.cpp)
    int HwmGetTemperature(int tmpType, float* value);
    int HwmGetFanSpeed(int fanType, int* value);
    int HwmGetVoltage(int voltType, float* value);
    int HwmGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int HwmGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int HwmGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);

    // --- fan control (adapter_fan.cpp)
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

    // --- GPIO (adapter_gpio.cpp)
    int GPIOQueryId(unsigned int id);
    int GPIOGetGpioIdCaps(unsigned int id, unsigned int* inputCaps, unsigned int* outputCaps);
    int GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* directions);
    int GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int directions);
    int GPIOGetLevel(unsigned int id, unsigned int mask, unsigned int* levels);
    int GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int levels);
    unsigned int TransEapiIdToGpioId(unsigned int id);
    int GPIOExportSysNode();
    int GetGpioExtIoSupportByVORDAN(bool* supported);

    // --- USB power (adapter_usb.cpp)
    int InitUsbSupportedSwitchBitMap();
    int GetUsbPowerSWSupport(unsigned int* switchByte);
    int GetUsbPowerStatusBySingle(int switchNr, bool* enabled);
    int GetUsbPowerStatusByGroup(unsigned int* switchByte);
    int SetUsbPowerBySingle(int switchNr, bool enable);
    int SetUsbPowerByGroup(unsigned int switchByte);
    int RefreshUsbPowerBySingle(int switchNr, int interval);
    int RefreshUsbPowerByGroup(unsigned int switchByte, int interval);
    int GetUsbPowerAvailableUsbPort(int switchNr, char* portNameList, int bufferSize);
    int GetUsbPowerCorrespondingSwitch(char* portName, int* switchNr);

    // --- watchdog (adapter_watchdog.cpp)
    int GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset);
    int GetWatchdogTimerValue(unsigned int* seconds);
    int SetWatchdogTimerValue(unsigned int seconds);
    int DisableWatchdogTimer();
    int WatchdogStart(bool autoStart, int delayTime, int clearTime, int resetTime);
    int WatchdogStop();
    int WatchDogClearTime();
    int GetWatchDogServiceStatus(bool* running);

    // --- power schedule (adapter_schedule.cpp)
    int SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                               bool startWhenAvailable);
    int GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
    int SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                       int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour,
                                       int friMinute, int satHour, int satMinute, int sunHour, int sunMinute,
                                       bool startWhenAvailable);
    int GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                       int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                       int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                       int* sunMinute);
    int UpdateBootUpFullWeek();
    int GetPowerScheduleSleepSupport(bool* supported);

    // --- I2C, display, buzzer, board strings (adapter_devices.cpp)
    int I2CGetBusCap(int bus, unsigned int* maxBlockLength);
    int I2CProbeDevice(int bus, unsigned int address);
    int I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                  unsigned int commandWidth, unsigned int readCount, unsigned char* readBytes);
    int I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                     unsigned int readCount, unsigned char* readBytes);
    int DisplayGetBacklightEnable(unsigned int display, unsigned int* enabled);
    int DisplaySetBacklightEnable(unsigned int display, unsigned int enable);
    int DisplayGetBrightness(unsigned int display, unsigned int* brightness);
    int DisplaySetBrightness(unsigned int display, unsigned int brightness);
    int Beep(unsigned int frequency, unsigned int duration);
    int HwmBoardStrGetData(int stringKind, char* buffer, unsigned int* length);

    // --- what the manager and the tests read
    ModelInfo& modelInfo() { return mModelInfo; }
    // -1 not known yet, 0 absent, 1 present (function-support code 9).
    int extIoFlag() const { return mExtIoFlag; }
    // The pin type as the set-up copied it (0 until then).
    int gpioPinTypeCopy() const { return mGpioPinTypeCopy; }
    // The switches software may control (adapter_usb.cpp): asked at the
    // first use, under the board lock, and kept.
    unsigned short usbSwitchBitmap();
    int fanStepCount() const { return mFanStepCount; }
    int fanModeListBitmap() const { return mFanModeListBitmap; }
    int fanManualBitmap() const { return mFanManualBitmap; }
    int currentFanMode() const { return mCurrentFanMode; }

    // Value constants of the GPIO and display operations.
    static constexpr int DIRECTION_INPUT = 1;
    static constexpr int DIRECTION_OUTPUT = 0;
    static constexpr int LEVEL_HIGH = 1;
    static constexpr int LEVEL_LOW = 0;
    static constexpr int BACKLIGHT_ON = 1;
    static constexpr int BACKLIGHT_OFF = 0;

    // Sensor names by the manager's sensor id (index 0 and the last entry of
    // the temperature table are empty).
    static constexpr int kTemperatureNames = 22;
    static constexpr int kVoltageNames = 16;
    static constexpr int kFanNames = 7;
    const std::string& temperatureName(int id) const;
    const std::string& voltageName(int id) const;
    const std::string& fanName(int id) const;

private:
    void initIoLib();
    // The firmware's fan capability in the three members below.
    bool knowFanCapability();
    void fillSensorNameTables();
    // Fan control (adapter_fan.cpp): the fan is present and takes manual
    // curves; the switch to MANUAL a curve write needs first.
    bool fanTakesManualCurve(unsigned int fan);
    bool switchToManualForCurve();
    int setFanMode(int mode);  // SetFanControlFanMode inside its one operation
    // Sensors (adapter_sensors.cpp): the caller's fan speed id as libboardio
    // numbers it.
    int fanSpeedIdForIoLib(int fanType);
    // USB power (adapter_usb.cpp): the switches of `named` (supported ones
    // only) on or off, every other switch left as it is.
    int setNamedSwitches(unsigned int named, bool on);
    // GPIO kind and hardware-monitor kind handed to libboardio's initialisation.
    int gpioKindForIoLib() const;
    int monitorKindForIoLib() const;
    // One initialisation attempt: the export the model calls for; sets mIoType.
    int initIoLibOnce();

    // What a call may change after the set-up is atomic: boardlinkd calls
    // the manager from its loop and its lanes at once.
    std::atomic<int> mIsModelSupport = -1;  // -1 not asked yet, 0 no, 1 yes
    ModelInfo mModelInfo;
    std::atomic<int> mUsbSwitchBitmap = -1;  // -1: not asked yet; the first answer stands
    std::atomic<int> mFanStepCount = 0;      // 0: not asked yet (set last)
    std::atomic<int> mFanModeListBitmap = 0;
    std::atomic<int> mFanManualBitmap = 0;  // fans that take manual curves, present ones only
    std::atomic<int> mCurrentFanMode = 0;   // as this process last set it; 0 none
    // The fan mode was read once: it can be.
    std::atomic<bool> mFanModeReadable = false;
    std::atomic<int> mExtIoFlag = -1;
    int mGpioPinTypeCopy = 0;
    std::array<std::string, kTemperatureNames> mTemperatureNames;
    std::array<std::string, kVoltageNames> mVoltageNames;
    std::array<std::string, kFanNames> mFanNames;
};
