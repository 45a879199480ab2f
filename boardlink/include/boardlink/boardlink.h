/*
 * libboardlink's flat interface, for programs without hardware rights: the
 * board operations of libboardmgr's handle interface, carried to boardlinkd
 * over message queues.
 *
 *   void* h = CreateTeskCHwIoManagerApiClass();  one client per process
 *   bool ready = false;
 *   _IsBridgeServiceReady(h, &ready);            register (again after
 *                                                boardlinkd restarted)
 *   _Beep(h, 2000, 200);
 *   DisposeTeskCHwIoMgrApiClass(h);
 *
 * Every `_` function takes the handle first and returns an int: 1 success,
 * 0 failure (also: no answer in time), -1 invalid argument, -2 board,
 * feature or id not supported, -4 the caller's buffer is too small. A null
 * handle gives 0 and touches no output. No exception leaves the interface.
 * One thread at a time.
 * errno after a `_` function (other than registration) is 0 when every
 * request it sent was answered, and the wait's error when one went without
 * answer (ETIMEDOUT; ESRCH: boardlinkd stopped): a 0 with errno 0 is
 * boardlinkd's own answer, and the registration still holds.
 */
#ifndef BOARDLINK_BOARDLINK_H
#define BOARDLINK_BOARDLINK_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#define BOARDLINK_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* A new handle with the process's client (its log and queues). Null when
 * the client cannot be made, or while another handle of this process lives. */
BOARDLINK_API void* CreateTeskCHwIoManagerApiClass(void);
/* Tells boardlinkd the client is gone, removes the queues, releases the
 * handle; null is ignored. */
BOARDLINK_API void DisposeTeskCHwIoMgrApiClass(void* handle);

/* Registers the process with boardlinkd: 1 registered (and *ready set to
 * true), 0 refused or no answer, -65535 boardlinkd not reachable, -65534 a
 * queue of this process could not be made for lack of queue descriptors or
 * queue memory. *ready is never set to false. */
BOARDLINK_API int _IsBridgeServiceReady(void* handle, bool* ready);

/* --- beep, board strings and display
 * _Beep: frequency in Hz, duration in ms (at most 30000).
 * _HwmBoardStrGetData: id 1 manufacturer, 2 board name, 3 board revision,
 * 4 board serial number, 5 BIOS revision, 6 hardware revision, 7 platform
 * type; *length in: the buffer's size, out: the string's length as read
 * (its line feed counted; -4 when that does not fit). On 1 the buffer holds
 * the string and its terminating zero.
 * The display functions have no server: they return 0. */
BOARDLINK_API int _Beep(void* handle, unsigned int frequency, unsigned int duration);
BOARDLINK_API int _HwmBoardStrGetData(void* handle, int id, char* buffer, unsigned int* length);
BOARDLINK_API int _DisplayBackLightGetEnable(void* handle, unsigned int display, unsigned int* enable);
BOARDLINK_API int _DisplayBackLightSetEnable(void* handle, unsigned int display, unsigned int enable);
BOARDLINK_API int _DisplayGetBrightness(void* handle, unsigned int display, unsigned int* brightness);
BOARDLINK_API int _DisplaySetBrightness(void* handle, unsigned int display, unsigned int brightness);

/* --- board information
 * _IsModelSupported: *supported tells whether boardlinkd's board was
 * identified (false also when no answer came); returns 1, or -1 for a null
 * output.
 * Sensors: temperature 1..21 (degrees Celsius), fan 1..6 (rpm), voltage
 * 1..15 (volts); another id gives -1 without a request.
 * The groups: comma-separated ids and names of the board's sensors of a
 * kind. *idListLength and *nameListLength in: the buffers' sizes; out: the
 * sizes the lists need, zero included (0 for none). 1 with both lists
 * copied and zero-terminated, 0 otherwise (after a buffer too small, the
 * sizes to retry with).
 * _GetDeviceProductInfo: product class 1, 2 or 3. _GetGpioPinType: 0
 * default, 1 DIO, 2 DIO16.
 * Every output pointer is required: null gives -1 without a request. */
BOARDLINK_API int _IsModelSupported(void* handle, bool* supported);
BOARDLINK_API int _HwmGetTemperature(void* handle, int sensor, float* value);
BOARDLINK_API int _HwmGetFanSpeed(void* handle, int sensor, int* rpm);
BOARDLINK_API int _HwmGetVoltage(void* handle, int sensor, float* value);
BOARDLINK_API int _GetSupportedVoltageGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                                            unsigned int* nameListLength);
BOARDLINK_API int _GetSupportedTemperatureGroup(void* handle, char* idList, char* nameList,
                                                unsigned int* idListLength, unsigned int* nameListLength);
BOARDLINK_API int _GetSupportedFanSpeedGroup(void* handle, char* idList, char* nameList, unsigned int* idListLength,
                                             unsigned int* nameListLength);
BOARDLINK_API int _GetDeviceProductInfo(void* handle, int* product);
BOARDLINK_API int _GetGpioPinType(void* handle, int* pinType);

/* --- power schedule
 * type 1 boot-up, 2 shutdown, 3 sleep, 4 restart; freq 0 off, 1 once,
 * 2 daily, 3 weekly (on weekday 0..6), 4 monthly (on date 1..31); hour
 * 0..23, minute and second 0..59. A full week is each day's hour and minute,
 * Monday first; -1 is a day without a time. An argument out of range or a
 * null output gives -1 without a request; -2: the board or the type is not
 * supported; 0 also when a single entry is set while the type's full week
 * is switched on. startWhenAvailable is carried but not used. */
BOARDLINK_API int _GetDevicePowerSchedule(void* handle, int type, int* freq, int* date, int* weekday, int* hour,
                                          int* minute, int* second);
BOARDLINK_API int _SetDevicePowerSchedule(void* handle, int type, int freq, int date, int weekday, int hour,
                                          int minute, int second, bool startWhenAvailable);
BOARDLINK_API int _GetDevicePowerScheduleFullWeek(void* handle, int type, bool* switchOn, int* mondayHour,
                                                  int* mondayMinute, int* tuesdayHour, int* tuesdayMinute,
                                                  int* wednesdayHour, int* wednesdayMinute, int* thursdayHour,
                                                  int* thursdayMinute, int* fridayHour, int* fridayMinute,
                                                  int* saturdayHour, int* saturdayMinute, int* sundayHour,
                                                  int* sundayMinute);
BOARDLINK_API int _SetDevicePowerScheduleFullWeek(void* handle, int type, bool switchOn, int mondayHour,
                                                  int mondayMinute, int tuesdayHour, int tuesdayMinute,
                                                  int wednesdayHour, int wednesdayMinute, int thursdayHour,
                                                  int thursdayMinute, int fridayHour, int fridayMinute,
                                                  int saturdayHour, int saturdayMinute, int sundayHour,
                                                  int sundayMinute, bool startWhenAvailable);

/* --- fan control
 * Fans 0..4; curves of 4 or 8 points, each a temperature and a set point
 * (0..255); fan modes 0..4 (1 normal, 2 manual, 3 silent, 4 performance; 1,
 * 3 and 4 are also the firmware's preset profiles). A fan above 4 or a step
 * count other than 4 and 8 gives -2 without a request, null curve arrays 0,
 * any other null output -1. 1 success, else 0.
 * _GetFunctionSupport: funType 1 hardware monitor, 2 watchdog, 3 power
 * schedule, 4 GPIO, 5 fan control, 6 I2C, 7 USB power, 8 sleep, 9 extended
 * I/O, 10 buzzer (the output comes first); returns boardlinkd's result as it
 * came (-2: the board was not identified). */
BOARDLINK_API int _GetFunctionSupport(void* handle, bool* support, int funType);
BOARDLINK_API int _SetFanControlNormalMode(void* handle);
BOARDLINK_API int _SetFanControlFanModeWithNsmf(void* handle, int mode);
BOARDLINK_API int _SetFanControlManualModeByFan(void* handle, unsigned int fan, unsigned int temp1, unsigned int temp2,
                                                unsigned int temp3, unsigned int temp4, unsigned int setpoint1,
                                                unsigned int setpoint2, unsigned int setpoint3,
                                                unsigned int setpoint4);
BOARDLINK_API int _SetFanControlManualByFanStep(void* handle, unsigned int fan, unsigned int stepCount,
                                                unsigned int* temperatures, unsigned int* setpoints);
BOARDLINK_API int _GetFanControlFanDataByFan(void* handle, unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                             unsigned int* temp3, unsigned int* temp4, unsigned int* setpoint1,
                                             unsigned int* setpoint2, unsigned int* setpoint3,
                                             unsigned int* setpoint4);
BOARDLINK_API int _GetFanControlFanDataByFanStep(void* handle, unsigned int fan, unsigned int stepCount,
                                                 unsigned int* temperatures, unsigned int* setpoints);
BOARDLINK_API int _GetFanControlNsmfDataByFan(void* handle, unsigned int fan, unsigned int* temp1,
                                              unsigned int* temp2, unsigned int* temp3, unsigned int* temp4,
                                              unsigned int* setpoint1, unsigned int* setpoint2,
                                              unsigned int* setpoint3, unsigned int* setpoint4);
BOARDLINK_API int _GetFanControlNsmfDataByFanStep(void* handle, unsigned int fan, unsigned int mode,
                                                  unsigned int stepCount, unsigned int* temperatures,
                                                  unsigned int* setpoints);
BOARDLINK_API int _GetFanControlCapability(void* handle, int* modeVersion, int* stepCount, int* modeListBitmap,
                                           int* manualBitmap);
BOARDLINK_API int _GetFanControlFanMode(void* handle, int* mode);
BOARDLINK_API int _SetFanControlFanMode(void* handle, int mode);
BOARDLINK_API int _GetFanControlFanSupport(void* handle, unsigned int fan, bool* support);

/* --- watchdog (seconds)
 * _WDogStart: reset 1..255, delay 0 or more; with service true boardctld
 * clears the watchdog every `clear` seconds (1..255, at most reset - 5)
 * after `delay`, otherwise the caller clears it (_WDogClearTimer).
 * A null output gives -1 without a request. 1 success; otherwise -2 from
 * _DisableWatchdogTimer, _SetWatchdogTimerValue and _GetWatchdogTimerValue,
 * 0 from the others. */
BOARDLINK_API int _GetWatchdogCapability(void* handle, int* maxDelay, int* maxClear, int* maxReset);
BOARDLINK_API int _DisableWatchdogTimer(void* handle);
BOARDLINK_API int _SetWatchdogTimerValue(void* handle, int seconds);
BOARDLINK_API int _GetWatchdogTimerValue(void* handle, unsigned int* seconds);
BOARDLINK_API int _WDogStart(void* handle, bool service, int delayTime, int clearTime, int resetTime);
BOARDLINK_API int _WDogStop(void* handle);
BOARDLINK_API int _WDogClearTimer(void* handle);
BOARDLINK_API int _WDogGetWdtServiceStatus(void* handle, bool* running);
BOARDLINK_API int _GetWdtConfigData(void* handle, int* switchOn, int* delayTime, int* resetTime, int* clearTime);

/* --- GPIO
 * id: a single pin 0..23, 48..55 or 64..71 (which of them a board has
 * depends on its pin type), or the bank 0x10000 with bit i for bank pin i.
 * mask: 0 or 1 for a pin, up to 0xFFFFFF for the bank. Direction 1 input,
 * 0 output; level 1 high, 0 low; a pin's value is 0 or 1, the bank's up to
 * 0xFFFFFF. An id, mask or value outside these, or a null output, gives -1
 * without a request. 1 success, else 0 (also for an id the board lacks).
 * _GPIOQueryId: the masks of the id's pins that can be inputs and outputs. */
BOARDLINK_API int _GPIOQueryId(void* handle, unsigned int id, unsigned int* inputs, unsigned int* outputs);
BOARDLINK_API int _GPIOGetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int* directions);
BOARDLINK_API int _GPIOSetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int directions);
BOARDLINK_API int _GPIOGetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int* levels);
BOARDLINK_API int _GPIOSetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int levels);
BOARDLINK_API int _GPIOExportSysNode(void* handle);

/* --- I2C
 * _I2CGetBusCap: the largest block of the bus ("/dev/i2c-<bus>").
 * _I2CAccess counts the EAPI way (a count of n+1 moves n bytes) and takes a
 * 1- or 2-byte command from the front of the write buffer; _I2CAccessRaw
 * counts bytes. A count above 0 with a null buffer, two counts of 0, or a
 * write count above 1996 (a request would not fit one message) gives -1
 * without a request; boardlinkd refuses a read count above 2017 with -1.
 * The result comes as boardlinkd answered: 1, 0, -1 or -2. On 1 the bytes
 * read are at the front of the read buffer. */
BOARDLINK_API int _I2CGetBusCap(void* handle, int bus, unsigned int* maxBlockLength);
BOARDLINK_API int _I2CProbeDevice(void* handle, int bus, unsigned int address);
BOARDLINK_API int _I2CAccess(void* handle, int bus, unsigned int address, unsigned int writeCount,
                             unsigned char* writeBytes, unsigned int commandCount, unsigned int readCount,
                             unsigned char* readBytes);
BOARDLINK_API int _I2CAccessRaw(void* handle, int bus, unsigned int address, unsigned int writeCount,
                                unsigned char* writeBytes, unsigned int readCount, unsigned char* readBytes);

/* --- USB power
 * Switches 0..9 (else -2 without a request); a switch byte has bit i for
 * switch i and is at most 1023. A refresh switches off, waits `interval`
 * ms (0..10000; boardlinkd refuses longer waits) and on again, and returns
 * once it is done. The port names: comma-separated, zero-terminated, never
 * more than bufferSize bytes. A null pointer, a negative size or interval,
 * an empty port name or one that is not UTF-8 gives -1 without a request.
 * 1 success, else 0 (also when the names do not fit). */
BOARDLINK_API int _GetUsbPowerStatusBySingle(void* handle, int switchNr, bool* enabled);
BOARDLINK_API int _GetUsbPowerStatusByGroup(void* handle, unsigned int* switchByte);
BOARDLINK_API int _GetUsbPowerSWSupport(void* handle, unsigned int* switchByte);
BOARDLINK_API int _SetUsbPowerBySingle(void* handle, int switchNr, bool enable);
BOARDLINK_API int _SetUsbPowerByGroup(void* handle, unsigned int switchByte);
BOARDLINK_API int _RefreshUsbPowerBySingle(void* handle, int switchNr, int interval);
BOARDLINK_API int _RefreshUsbPowerByGroup(void* handle, unsigned int switchByte, int interval);
BOARDLINK_API int _GetUsbPowerAvailableUsbPort(void* handle, int switchNr, char* portNameList, int bufferSize);
BOARDLINK_API int _GetUsbPowerCorrespondingSwitch(void* handle, char* portName, int* switchNr);

#ifdef __cplusplus
}
#endif

#endif /* BOARDLINK_BOARDLINK_H */
