/*
 * libboardmgr's flat interface, for programs that cannot use the
 * TeskCHwIoManager class: unmangled names, plain C types.
 *
 *   void* h = CreateTeskCHwIoManagerClass();   one manager: the board set-up
 *   float degrees;
 *   _HwmGetTemperature(h, 2, &degrees);
 *   DisposeTeskCHwIoMgrClass(h);               un-initialises libboardio
 *
 * Every `_` function takes the handle first, then the arguments of the
 * manager operation it is named after, and returns that operation's result:
 * 1 success, 0 failure, -1 invalid argument (a null output among them), -2
 * board, feature or id not supported, -4 the caller's buffer is too small. A
 * null handle gives 0 and touches no output. No exception leaves the
 * interface.
 *
 * Create one handle per process and dispose it once, at the end: disposing
 * un-initialises libboardio for the whole process. One thread at a time.
 */
#ifndef BOARDMGR_HW_IO_HANDLE_H
#define BOARDMGR_HW_IO_HANDLE_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#define BOARDMGR_HANDLE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* A new handle owning one manager; null when the manager could not be made. */
BOARDMGR_HANDLE_API void* CreateTeskCHwIoManagerClass(void);
/* Destroys the handle's manager and releases the handle; null is ignored. */
BOARDMGR_HANDLE_API void DisposeTeskCHwIoMgrClass(void* handle);

/* --- identification, product and features
 * _IsModelSupported writes whether the board was identified and returns 1.
 * _GetFunctionSupport: funType 1 hardware monitor, 2 watchdog, 3 power
 * schedule, 4 GPIO, 5 fan control, 6 I2C, 7 USB power, 8 sleep, 9 extended
 * I/O, 10 buzzer (note the order: the output comes first). */
BOARDMGR_HANDLE_API int _IsModelSupported(void* handle, bool* supported);
BOARDMGR_HANDLE_API int _GetFunctionSupport(void* handle, bool* supported, int funType);
BOARDMGR_HANDLE_API int _GetDeviceProductInfo(void* handle, int* product);
BOARDMGR_HANDLE_API int _GetGpioPinType(void* handle, int* pinType);

/* --- sensors: temperature 1..21, fan 1..6, voltage 1..15; the lists are
 * comma-separated ids and names with in/out byte lengths. */
BOARDMGR_HANDLE_API int _HwmGetTemperature(void* handle, int sensor, float* value);
BOARDMGR_HANDLE_API int _HwmGetFanSpeed(void* handle, int sensor, int* rpm);
BOARDMGR_HANDLE_API int _HwmGetVoltage(void* handle, int sensor, float* value);
BOARDMGR_HANDLE_API int _GetSupportedVoltageGroup(void* handle, char* idList, char* nameList,
                                                  unsigned int* idListLength, unsigned int* nameListLength);
BOARDMGR_HANDLE_API int _GetSupportedTemperatureGroup(void* handle, char* idList, char* nameList,
                                                      unsigned int* idListLength, unsigned int* nameListLength);
BOARDMGR_HANDLE_API int _GetSupportedFanSpeedGroup(void* handle, char* idList, char* nameList,
                                                   unsigned int* idListLength, unsigned int* nameListLength);

/* --- watchdog (seconds) */
BOARDMGR_HANDLE_API int _GetWatchdogCapability(void* handle, int* maxDelay, int* maxClear, int* maxReset);
BOARDMGR_HANDLE_API int _DisableWatchdogTimer(void* handle);
BOARDMGR_HANDLE_API int _SetWatchdogTimerValue(void* handle, int seconds);
BOARDMGR_HANDLE_API int _GetWatchdogTimerValue(void* handle, unsigned int* seconds);
BOARDMGR_HANDLE_API int _WDogStart(void* handle, bool autoStart, int delayTime, int clearTime, int resetTime);
BOARDMGR_HANDLE_API int _WDogStop(void* handle);
BOARDMGR_HANDLE_API int _WDogClearTimer(void* handle);
BOARDMGR_HANDLE_API int _WDogGetWdtServiceStatus(void* handle, bool* running);
BOARDMGR_HANDLE_API int _GetWdtConfigData(void* handle, int* switchOn, int* delayTime, int* resetTime, int* clearTime);

/* --- GPIO: a single pin id or the bank id 0x10000, with the caller's mask */
BOARDMGR_HANDLE_API int _GPIOQueryId(void* handle, unsigned int id, unsigned int* inputCaps, unsigned int* outputCaps);
BOARDMGR_HANDLE_API int _GPIOGetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int* directions);
BOARDMGR_HANDLE_API int _GPIOSetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int directions);
BOARDMGR_HANDLE_API int _GPIOGetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int* levels);
BOARDMGR_HANDLE_API int _GPIOSetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int levels);
BOARDMGR_HANDLE_API int _GPIOExportSysNode(void* handle);

/* --- I2C, display backlight, buzzer and board strings (kinds 1..7).
 * _I2CAccess: a command of 1 or 2 bytes at the front of the write bytes;
 * counts one more than the bytes moved, at most 8193. _I2CAccessRaw: exact
 * counts up to 8192 (what one i2c-dev message carries). A buffer may be null
 * only where its count moves no byte; _HwmBoardStrGetData's only with a
 * capacity of 0. */
BOARDMGR_HANDLE_API int _I2CGetBusCap(void* handle, int bus, unsigned int* maxBlockLength);
BOARDMGR_HANDLE_API int _I2CProbeDevice(void* handle, int bus, unsigned int address);
BOARDMGR_HANDLE_API int _I2CAccess(void* handle, int bus, unsigned int address, unsigned int writeCount,
                                   unsigned char* writeBytes, unsigned int commandWidth, unsigned int readCount,
                                   unsigned char* readBytes);
BOARDMGR_HANDLE_API int _I2CAccessRaw(void* handle, int bus, unsigned int address, unsigned int writeCount,
                                      unsigned char* writeBytes, unsigned int readCount, unsigned char* readBytes);
BOARDMGR_HANDLE_API int _DisplayBackLightGetEnable(void* handle, unsigned int display, unsigned int* enabled);
BOARDMGR_HANDLE_API int _DisplayBackLightSetEnable(void* handle, unsigned int display, unsigned int enable);
BOARDMGR_HANDLE_API int _DisplayGetBrightness(void* handle, unsigned int display, unsigned int* brightness);
BOARDMGR_HANDLE_API int _DisplaySetBrightness(void* handle, unsigned int display, unsigned int brightness);
BOARDMGR_HANDLE_API int _Beep(void* handle, unsigned int frequency, unsigned int duration);
BOARDMGR_HANDLE_API int _HwmBoardStrGetData(void* handle, int stringKind, char* buffer, unsigned int* length);

/* --- power schedule: type 1 power-on, 2 shutdown, 3 suspend, 4 restart;
 * modes 0 off, 1 once, 2 daily, 3 weekly (day 0..7), 4 monthly (day 1..31);
 * times 0..23:0..59:0..59. The full week is the hour and minute of each day,
 * Monday first, -1 in either a day off. */
BOARDMGR_HANDLE_API int _GetDevicePowerSchedule(void* handle, int type, int* freq, int* date, int* dow, int* hour,
                                                int* minute, int* second);
BOARDMGR_HANDLE_API int _SetDevicePowerSchedule(void* handle, int type, int freq, int date, int dow, int hour,
                                                int minute, int second, bool startWhenAvailable);
BOARDMGR_HANDLE_API int _GetDevicePowerScheduleFullWeek(void* handle, int type, bool* switchOn, int* monHour,
                                                        int* monMinute, int* tueHour, int* tueMinute, int* wedHour,
                                                        int* wedMinute, int* thuHour, int* thuMinute, int* friHour,
                                                        int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                                        int* sunMinute);
BOARDMGR_HANDLE_API int _SetDevicePowerScheduleFullWeek(void* handle, int type, bool switchOn, int monHour,
                                                        int monMinute, int tueHour, int tueMinute, int wedHour,
                                                        int wedMinute, int thuHour, int thuMinute, int friHour,
                                                        int friMinute, int satHour, int satMinute, int sunHour,
                                                        int sunMinute, bool startWhenAvailable);

/* --- fan control: fans 0..4, modes 0..4, curves of 4 or 8 points whose
 * temperatures and duties are 0..255 */
BOARDMGR_HANDLE_API int _GetFanControlFanMode(void* handle, int* mode);
BOARDMGR_HANDLE_API int _SetFanControlFanMode(void* handle, int mode);
BOARDMGR_HANDLE_API int _GetFanControlFanSupport(void* handle, unsigned int fan, bool* supported);
BOARDMGR_HANDLE_API int _SetFanControlNormalMode(void* handle);
BOARDMGR_HANDLE_API int _SetFanControlFanModeWithNsmf(void* handle, int mode);
BOARDMGR_HANDLE_API int _SetFanControlManualModeByFan(void* handle, unsigned int fan, unsigned int temp1,
                                                      unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                                      unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                                      unsigned int duty4);
BOARDMGR_HANDLE_API int _SetFanControlManualByFanStep(void* handle, unsigned int fan, unsigned int stepCount,
                                                      unsigned int* temperatures, unsigned int* duties);
BOARDMGR_HANDLE_API int _GetFanControlFanDataByFan(void* handle, unsigned int fan, unsigned int* temp1,
                                                   unsigned int* temp2, unsigned int* temp3, unsigned int* temp4,
                                                   unsigned int* duty1, unsigned int* duty2, unsigned int* duty3,
                                                   unsigned int* duty4);
BOARDMGR_HANDLE_API int _GetFanControlFanDataByFanStep(void* handle, unsigned int fan, unsigned int stepCount,
                                                       unsigned int* temperatures, unsigned int* duties);
BOARDMGR_HANDLE_API int _GetFanControlNsmfDataByFan(void* handle, unsigned int fan, unsigned int* temp1,
                                                    unsigned int* temp2, unsigned int* temp3, unsigned int* temp4,
                                                    unsigned int* duty1, unsigned int* duty2, unsigned int* duty3,
                                                    unsigned int* duty4);
BOARDMGR_HANDLE_API int _GetFanControlNsmfDataByFanStep(void* handle, unsigned int fan, unsigned int mode,
                                                        unsigned int stepCount, unsigned int* temperatures,
                                                        unsigned int* duties);
BOARDMGR_HANDLE_API int _GetFanControlCapability(void* handle, int* modeVersion, int* stepCount, int* modeListBitmap,
                                                 int* manualBitmap);

/* --- USB power: switches 0..9; a switch byte is a bitmap of switches; a
 * refresh interval is 0..10000 ms */
BOARDMGR_HANDLE_API int _GetUsbPowerStatusBySingle(void* handle, int switchNr, bool* enabled);
BOARDMGR_HANDLE_API int _GetUsbPowerStatusByGroup(void* handle, unsigned int* switchByte);
BOARDMGR_HANDLE_API int _GetUsbPowerSWSupport(void* handle, unsigned int* switchByte);
BOARDMGR_HANDLE_API int _SetUsbPowerBySingle(void* handle, int switchNr, bool enable);
BOARDMGR_HANDLE_API int _SetUsbPowerByGroup(void* handle, unsigned int switchByte);
BOARDMGR_HANDLE_API int _RefreshUsbPowerBySingle(void* handle, int switchNr, int interval);
BOARDMGR_HANDLE_API int _RefreshUsbPowerByGroup(void* handle, unsigned int switchByte, int interval);
BOARDMGR_HANDLE_API int _GetUsbPowerAvailableUsbPort(void* handle, int switchNr, char* portNameList, int bufferSize);
BOARDMGR_HANDLE_API int _GetUsbPowerCorrespondingSwitch(void* handle, char* portName, int* switchNr);

#ifdef __cplusplus
}
#endif

#endif /* BOARDMGR_HW_IO_HANDLE_H */
