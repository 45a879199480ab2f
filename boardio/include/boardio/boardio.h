/*
 * libboardio: the board's hardware as flat functions with unmangled names.
 *
 * Result codes of the int functions: 1 success; 0 failure (also when no
 * controller exists or the board lock was not obtained); -1 invalid argument
 * (a null pointer included); -2 not supported on this board or out of range;
 * -3 caller's buffer too small; -4 a full-week schedule of that type is on.
 * Device results pass through unchanged.
 *
 * The functions that need the controller fail with 0 until one of the
 * InitTeskIoLib_* functions has succeeded.
 */
#ifndef BOARDIO_BOARDIO_H
#define BOARDIO_BOARDIO_H

#ifdef __cplusplus
#include <string>
#else
#include <stdbool.h>
#endif
#include <stdint.h>

#define BOARDIO_API __attribute__((visibility("default")))

/* Enumerations with a fixed int representation: callers pass values outside
 * the named ones and the library must carry them unchanged. */
#ifdef __cplusplus
#define BOARDIO_INT_ENUM(name) enum name : int
#else
#define BOARDIO_INT_ENUM(name) enum name
#endif

/* clang-format off */
/* Back-end kind. */
typedef BOARDIO_INT_ENUM(IO_TYPE) {
    SIO = 0,      /* Super I/O */
    EC = 1,       /* embedded controller */
    MULTI_IO = 2, /* mixed back-end */
    KYB_EC = 3,   /* Kyb-EC mini-PC controller */
} IO_TYPE;

/* GPIO access kind of the board (not the `driver` argument of the GPIO
 * functions). */
typedef BOARDIO_INT_ENUM(GPIO_TYPE) {
    GPIO_TYPE_SIO = 0,
    GPIO_TYPE_SMBUS1 = 1,
    GPIO_TYPE_SMBUS2 = 2,
    GPIO_TYPE_EC = 3,
    GPIO_TYPE_MULITIIO_VORDAN = 5,
    GPIO_TYPE_NOT_SUPPORT = 7, /* the board has no usable GPIO */
} GPIO_TYPE;

/* Embedded-controller board kind; 2, 3 and 4 select the mixed back-end. */
typedef BOARDIO_INT_ENUM(EC_TYPE) {
    EC_TYPE_NONE = 0,
    EC_5125_BOARD1 = 1,
    EC_5125_BOARD2 = 2,
    EC_5125_BOARD3 = 3,
    EC_5125_BOARD4 = 4,
    EC_5125_BOARD5 = 5,
    EC_5125_BOARD6 = 6,
} EC_TYPE;

/* Hardware-monitor kind of Super I/O boards (0 or 5 in practice). */
typedef int HWMONITOR_TYPE;

/* Fan mode. */
typedef BOARDIO_INT_ENUM(FAN_MODE) {
    FAN_MODE_DISABLE = 0,
    FAN_MODE_NORMAL = 1,
    FAN_MODE_MANUAL = 2,
    FAN_MODE_SILENT = 3,
    FAN_MODE_PERFORMANCE = 4,
} FAN_MODE;
/* clang-format on */

/* One fan curve of up to eight points; a 4-point curve uses entries 0..3. */
typedef struct FAN_CONTROL_DATA_ELEMENT {
    uint8_t onTemp[8];  /* degrees Celsius */
    uint8_t offTemp[8]; /* degrees Celsius */
    uint8_t duty[8];    /* 0..255 */
} FAN_CONTROL_DATA_ELEMENT;

/* Power schedule: freq 0 disabled, 1 single, 2 daily, 3 weekly, 4 monthly;
 * dow 0 is Sunday. Schedule types: 1 power-on, 2 shutdown, 3 sleep, 4 restart. */
typedef struct PWSCHEDULE_DATA {
    int32_t freq;
    int32_t date;
    int32_t dow;
    int32_t hour;
    int32_t minute;
    int32_t second;
} PWSCHEDULE_DATA;

/* Stored watchdog settings (times in seconds). */
typedef struct WdtConfigData {
    int switchOn;
    int delayTime;
    int resetTime;
    int clearTime;
} WdtConfigData;

/* Stored GPIO settings. */
typedef struct GpioConfigData {
    int switchOn;
    int directions;
    int levels;
    int disable;
} GpioConfigData;

#ifdef __cplusplus
extern "C" {
#endif

/* Initialisation */
BOARDIO_API int InitTeskIoLib_SIO(HWMONITOR_TYPE hwmonitorType, GPIO_TYPE gpioType);
BOARDIO_API int InitTeskIoLib_EC(EC_TYPE ecType, GPIO_TYPE gpioType);
BOARDIO_API int InitTeskIoLib_KYB_EC(void);
BOARDIO_API void UninitTeskIoLib(void);

/* Sensors */
BOARDIO_API int HwmGetTemperature(int sensorId, float* degrees);
BOARDIO_API int HwmGetFanSpeed(int sensorId, int* rpm);
BOARDIO_API int HwmGetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts);
BOARDIO_API int TeskIoGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                   unsigned int* nameListLength);
BOARDIO_API int TeskIoGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idListLength,
                                                unsigned int* nameListLength);
BOARDIO_API int TeskIoGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idListLength,
                                               unsigned int* nameListLength);

/* GPIO (driver: 1 Super I/O chip, 2 SMBus expander, 3 EC, 4 expander + Super I/O) */
BOARDIO_API int GPIOnQueryId(unsigned int gpioId, int driver);
BOARDIO_API int GPIOnGetDirection(unsigned int gpioId, bool* isInput, int driver);
BOARDIO_API int GPIOnSetDirection(unsigned int gpioId, bool input, int driver);
BOARDIO_API int GPIOnGetLevel(unsigned int gpioId, bool* level, int driver);
BOARDIO_API int GPIOnSetLevel(unsigned int gpioId, bool level, int driver);
BOARDIO_API int GPIOnExport(int driver);
BOARDIO_API int GetDeviceExtIoSupportByVORDAN(bool* supported);
BOARDIO_API int HwmGetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable);
BOARDIO_API int HwmSetGpioConfigData(int switchOn, int directions, int levels);
BOARDIO_API int HwmSetGpioNvramData(int directions, int levels);

/* Power schedule; full-week lists run Monday first, -1 marks a day off */
BOARDIO_API int SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                                       bool startWhenAvailable);
BOARDIO_API int GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
BOARDIO_API int SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                               int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                               int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                               int sunMinute, bool startWhenAvailable);
BOARDIO_API int GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                               int* tueMinute, int* wedHour, int* wedMinute, int* thuHour,
                                               int* thuMinute, int* friHour, int* friMinute, int* satHour,
                                               int* satMinute, int* sunHour, int* sunMinute);
BOARDIO_API int UpdateDeviceBootUpFullWeek(void);
BOARDIO_API int GetDeviceSleepSupport(bool* supported);

/* Watchdog */
BOARDIO_API int HwmEnableWatchdogTimer(unsigned int seconds);
BOARDIO_API int HwmDisableWatchdogTimer(void);
BOARDIO_API int HwmSetWatchdogTimerValue(unsigned int seconds);
BOARDIO_API int HwmGetWatchdogTimerValue(unsigned int* seconds);
BOARDIO_API int WDogStart(int seconds);
BOARDIO_API int WDogStop(void);
BOARDIO_API int WDogClearTimer(void);
BOARDIO_API int WDogGetWdtServiceStatus(bool* running);
BOARDIO_API int HwmGetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime);
BOARDIO_API int HwmSetWdtConfigData(int switchOn, int delayTime, int resetTime, int clearTime);

/* Fan control (fan index 0..4, io fan id 0..4, duties 0..255) */
BOARDIO_API int HwmSetFanControlNormalMode(int* fanMapping);
BOARDIO_API int HwmSetFanControlFanModeWithNsmf(int* fanMapping, int mode);
BOARDIO_API int HwmSetFanControlManualModeByFan(unsigned int fanIndex, unsigned int ioFanId, unsigned int temp1,
                                                unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                                unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                                unsigned int duty4);
BOARDIO_API int HwmSetFanControlManualByFanStep(unsigned int fanIndex, unsigned int ioFanId, unsigned int stepCount,
                                                unsigned int* temperatures, unsigned int* duties);
BOARDIO_API int HwmSetFanControlData2SioByFan(unsigned int ioFanId, unsigned int temp1, unsigned int temp2,
                                              unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                              unsigned int duty2, unsigned int duty3, unsigned int duty4);
BOARDIO_API int HwmSetFanControlData2SioByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties);
BOARDIO_API int HwmGetFanControlFanDataByFan(unsigned int ioFanId, unsigned int* temp1, unsigned int* temp2,
                                             unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                             unsigned int* duty2, unsigned int* duty3, unsigned int* duty4);
BOARDIO_API int HwmGetFanControlFanDataByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                 unsigned int* temperatures, unsigned int* duties);
BOARDIO_API int HwmFanControlGetFanModeNum(int* mode);
BOARDIO_API int HwmFanControlSetFanModeNum(int mode);
BOARDIO_API int HwmFanControlSetFanMode2Sio(int mode);
BOARDIO_API int HwmGetFanControlNsmfDataByFan(unsigned int fanIndex, unsigned int* temp1, unsigned int* temp2,
                                              unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                              unsigned int* duty2, unsigned int* duty3, unsigned int* duty4);
BOARDIO_API int HwmGetFanControlNsmfDataByFanStep(unsigned int fanIndex, unsigned int mode, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties);
BOARDIO_API int HwmGetFanControlCapability(int* modeVersion, int* curveStep, int* modeListBitMap, int* manualBitMap);
BOARDIO_API int HwmGetFanControlFanSupportByNsmf(unsigned int fanIndex, bool* supported);

/* USB power switches */
BOARDIO_API int HwmEnableUsbPowerSingle(int switchId, bool enable);
BOARDIO_API int HwmEnableUsbPowerGroup(unsigned short switchMask, unsigned short states);
BOARDIO_API int HwmGetSupportedSwitchBitMap(unsigned short* bitmap);
BOARDIO_API int HwmGetUsbPowerStatusSingle(int switchId, bool* enabled);
BOARDIO_API int HwmGetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states);
BOARDIO_API int HwmGetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize);
BOARDIO_API int HwmGetUsbPowerCorrespondingSwitch(const char* portName, int* switchId);
BOARDIO_API int HwmGetIsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId);
BOARDIO_API int HwmGetIsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask);

/* Functions that work without the controller */
BOARDIO_API int I2CGetBusCap(int bus, unsigned int* maxLength);
BOARDIO_API int I2CProbeDevice(int bus, unsigned int address);
BOARDIO_API int I2CAccessI2c(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                             unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer);
BOARDIO_API int I2CAccessRawI2c(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                                unsigned int readCount, unsigned char* readBuffer);
BOARDIO_API int DISPLAYGetBackLightEnable(unsigned int auxDevice, bool* enabled);
BOARDIO_API int DISPLAYSetBackLightEnable(unsigned int auxDevice, bool enabled);
BOARDIO_API int DISPLAYGetBrightness(unsigned int auxDevice, unsigned int* brightness);
BOARDIO_API int DISPLAYSetBrightness(unsigned int auxDevice, unsigned int brightness);
BOARDIO_API int TeskIoBeepByType(int type, unsigned int frequency, unsigned int duration);
BOARDIO_API int TeskIoBeep(unsigned int frequency, unsigned int duration);
BOARDIO_API int HwmBoardStrGetData(int stringKind, char* buffer, unsigned int* length);
/* level: 0 debug, 1 info, 2 error; the text is written as it stands. */
BOARDIO_API void Tesk_Log(int level, const char* tag, const char* text);
/* buffer: longer than 41 bytes and zero-filled; no terminator is added. */
BOARDIO_API int HwmGetWmiDmiOemString8(char* buffer);

#ifdef __cplusplus
/* Settings by element name: `names` and `values` hold at least `count`
 * entries; a file name other than "modelConfig.xml" means "config.xml". */
BOARDIO_API int GetConfigByTagName(const char* tagName, int count, const std::string* names, std::string* values);
BOARDIO_API int SetConfigByTagName(const char* tagName, int count, const std::string* names, const std::string* values);
BOARDIO_API int GetConfigByTagNameNFileName(const char* tagName, int count, const std::string* names,
                                            std::string* values, const char* fileName);
BOARDIO_API int SetConfigByTagNameNFileName(const char* tagName, int count, const std::string* names,
                                            const std::string* values, const char* fileName);
#endif

#ifdef __cplusplus
}
#endif

#endif /* BOARDIO_BOARDIO_H */
