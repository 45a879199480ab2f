/*
 * libeapi.so.0: the embedded board API the suite's Qt programs call, the
 * standard's functions (EApi...) and our extensions (Tesk...), carried to
 * boardlinkd through libboardlink.
 *
 *   if (EApiLibInitialize() == EAPI_STATUS_SUCCESS) {   registers with boardlinkd
 *       uint32_t tenthsKelvin;
 *       EApiBoardGetValue(0x20000, &tenthsKelvin);       CPU temperature
 *       EApiLibUnInitialize();
 *   }
 *
 * Every function returns a 32-bit status (EAPI_STATUS_...). Outside a
 * successful EApiLibInitialize and its EApiLibUnInitialize every other
 * function returns EAPI_STATUS_NOT_INITIALIZED and writes nothing; a call
 * that fails writes no output unless its comment says otherwise. Calls may
 * come from any thread; they are served one at a time. After a call that
 * got no answer the next call registers with boardlinkd again first, so a
 * restarted daemon serves the process again.
 */
#ifndef EAPI_EAPI_H
#define EAPI_EAPI_H

#include <stdint.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

#define EAPI_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t EApiStatus_t;
typedef uint32_t EApiId_t;

/* --- status */
#define EAPI_STATUS_SUCCESS ((EApiStatus_t)0)
#define EAPI_STATUS_NOT_INITIALIZED ((EApiStatus_t)0xFFFFFFFFu)
#define EAPI_STATUS_INITIALIZED ((EApiStatus_t)0xFFFFFFFEu)
#define EAPI_STATUS_ERROR ((EApiStatus_t)0xFFFFF0FFu)
#define EAPI_STATUS_UNSUPPORTED ((EApiStatus_t)0xFFFFFCFFu)
#define EAPI_STATUS_INVALID_PARAMETER ((EApiStatus_t)0xFFFFFEFFu)
#define EAPI_STATUS_NOT_FOUND ((EApiStatus_t)0xFFFFFBFFu)
#define EAPI_STATUS_TIMEOUT ((EApiStatus_t)0xFFFFFBFEu)
#define EAPI_STATUS_MORE_DATA ((EApiStatus_t)0xFFFFF9FFu)

/* --- I2C encodings: a 7-bit device address shifted left by one (0x50 is
 * 0xA0); a command up to 0xFF is one command byte, a command with the top
 * bit set carries two bytes in its low 16 bits (high byte first). */
#define EAPI_I2C_ENC_7BIT_ADDR(a) ((uint32_t)(((a) & 0x7Fu) << 1))
#define EAPI_I2C_EXT_CMD(c) ((uint32_t)(0x80000000u | ((c) & 0xFFFFu)))

/* --- library */
EAPI_API EApiStatus_t EApiLibInitialize(void);
/* Safe at process exit, also from static destructors. */
EAPI_API EApiStatus_t EApiLibUnInitialize(void);

/* --- hardware monitor: sensor ids 0x20000.. (temperatures, tenths of a
 * kelvin), 0x21000.. and 0xA1000.. (voltages, millivolts), 0x22000.. (fans,
 * revolutions per minute). An id this library does not know, or a sensor
 * the board does not have: EAPI_STATUS_UNSUPPORTED. */
EAPI_API EApiStatus_t EApiBoardGetValue(EApiId_t id, uint32_t* value);

/* Group lists: the board's sensor numbers and names, comma-separated.
 * *idLength and *nameLength in: the buffers' sizes; out: the sizes the
 * lists need, terminating zero included. EAPI_STATUS_MORE_DATA (with those
 * sizes) when a list does not fit. Group n of the temperatures is EApi id
 * 0x20002, 0x20000, 0x20001 for n 1, 2, 3 and 0x20000 + n from 4 on; fans
 * 1..5 are 0x22001, 0x22000, 0x22002, 0x22003, 0x22004; voltages 1..15 are
 * 0x21004, 0x21014, 0x2101C, 0x2100C, 0x21018, 0xA3000, 0xA1001, 0xA1000,
 * 0x21008, 0x21010, 0x21020, 0x21024, 0x21028, 0x2102C, 0x21030. */
EAPI_API EApiStatus_t TeskGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                                      unsigned int* nameLength);
EAPI_API EApiStatus_t TeskGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                                   unsigned int* nameLength);
EAPI_API EApiStatus_t TeskGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                                  unsigned int* nameLength);

/* --- GPIO: a single pin id or the bank id 0x10000; bit masks per pin;
 * direction 1 input, 0 output; level 1 high, 0 low. */
EAPI_API EApiStatus_t EApiGPIOGetDirectionCaps(EApiId_t id, uint32_t* inputs, uint32_t* outputs);
EAPI_API EApiStatus_t EApiGPIOGetDirection(EApiId_t id, uint32_t bitmask, uint32_t* direction);
EAPI_API EApiStatus_t EApiGPIOSetDirection(EApiId_t id, uint32_t bitmask, uint32_t direction);
EAPI_API EApiStatus_t EApiGPIOGetLevel(EApiId_t id, uint32_t bitmask, uint32_t* level);
EAPI_API EApiStatus_t EApiGPIOSetLevel(EApiId_t id, uint32_t bitmask, uint32_t level);
/* 0 default, 1 DIO, 2 DIO16. */
EAPI_API EApiStatus_t TeskGetGpioPinType(int* type);

/* --- I2C: bus numbers 0..65535, encoded addresses and commands (above).
 * Transfers move at most EAPI_I2C_MAX_BLOCK bytes. A probe that finds no
 * device or no bus: EAPI_STATUS_NOT_FOUND. */
#define EAPI_I2C_MAX_BLOCK 512u
EAPI_API EApiStatus_t EApiI2CGetBusCap(EApiId_t bus, uint32_t* maxBlockLength);
EAPI_API EApiStatus_t EApiI2CProbeDevice(EApiId_t bus, uint32_t address);
EAPI_API EApiStatus_t EApiI2CReadTransfer(EApiId_t bus, uint32_t address, uint32_t command, void* buffer,
                                         uint32_t bufferLength, uint32_t byteCount);
EAPI_API EApiStatus_t EApiI2CWriteTransfer(EApiId_t bus, uint32_t address, uint32_t command, void* buffer,
                                          uint32_t byteCount);

/* --- watchdog: times in milliseconds, served in whole seconds (rounded
 * up): a reset time of 1..255 s; the service start clears the watchdog
 * every reset / 2 seconds after the delay, which needs a reset time of at
 * least 9 s. Times outside that: EAPI_STATUS_INVALID_PARAMETER. The event
 * time-out is not supported and is ignored. */
EAPI_API EApiStatus_t EApiWDogGetCap(uint32_t* maxDelay, uint32_t* maxEventTimeout, uint32_t* maxResetTimeout);
EAPI_API EApiStatus_t EApiWDogStart(uint32_t delay, uint32_t eventTimeout, uint32_t resetTimeout);
EAPI_API EApiStatus_t EApiWDogStop(void);
EAPI_API EApiStatus_t TeskWDogStartWdtService(uint32_t delay, uint32_t resetTimeout);
/* Seconds. */
EAPI_API EApiStatus_t TeskGetWatchdogTimerValue(unsigned int* value);
/* The stored settings: switch (1 on), delay, reset and clear times in
 * seconds (-1 where not set). */
EAPI_API EApiStatus_t TeskGetWdtConfigData(int* switchOn, int* delay, int* reset, int* clear);

/* --- power schedule: kind 0 power-on, 1 power-off, 2 sleep, 3 restart.
 * A single entry: mode 0 off, 1 once, 2 daily, 3 weekly, 4 monthly; day of
 * month; weekday (0 Sunday); hour; minute; second. A full week: whether it
 * is switched on and each day's hour and minute, Monday first, -1 and -1 a
 * day without a time. */
EAPI_API EApiStatus_t TeskSystemBootSet(unsigned int kind, unsigned int mode, unsigned int date, unsigned int weekday,
                                       unsigned int hour, unsigned int minute, unsigned int second);
EAPI_API EApiStatus_t TeskSystemBootGet(unsigned int kind, unsigned int* mode, unsigned int* date,
                                       unsigned int* weekday, unsigned int* hour, unsigned int* minute,
                                       unsigned int* second);
EAPI_API EApiStatus_t TeskSystemBootSetFullWeek(unsigned int kind, bool weekly, int mondayHour, int mondayMinute,
                                               int tuesdayHour, int tuesdayMinute, int wednesdayHour,
                                               int wednesdayMinute, int thursdayHour, int thursdayMinute,
                                               int fridayHour, int fridayMinute, int saturdayHour,
                                               int saturdayMinute, int sundayHour, int sundayMinute);
EAPI_API EApiStatus_t TeskSystemBootGetFullWeek(unsigned int kind, bool* weekly, int* mondayHour, int* mondayMinute,
                                               int* tuesdayHour, int* tuesdayMinute, int* wednesdayHour,
                                               int* wednesdayMinute, int* thursdayHour, int* thursdayMinute,
                                               int* fridayHour, int* fridayMinute, int* saturdayHour,
                                               int* saturdayMinute, int* sundayHour, int* sundayMinute);

/* --- fan control: fans 0..4; curves of 4 or 8 points (temperatures and
 * duties 0..255); modes 0 disable, 1 normal, 2 manual, 3 silent,
 * 4 performance. */
EAPI_API EApiStatus_t TeskSetFanControlFanModeWithNsmf(int mode);
EAPI_API EApiStatus_t TeskSetFanControlManualByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                                      unsigned int* duties);
EAPI_API EApiStatus_t TeskGetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps,
                                                       unsigned int* temperatures, unsigned int* duties);
/* Four temperatures, then four duties. */
EAPI_API EApiStatus_t TeskGetFanControlNsmfDataByFan(unsigned int fan, unsigned int* temperature1,
                                                    unsigned int* temperature2, unsigned int* temperature3,
                                                    unsigned int* temperature4, unsigned int* duty1,
                                                    unsigned int* duty2, unsigned int* duty3, unsigned int* duty4);
EAPI_API EApiStatus_t TeskGetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                                        unsigned int* temperatures, unsigned int* duties);
EAPI_API EApiStatus_t TeskGetFanControlCapability(int* modeVersion, int* stepCount, int* modeList, int* manualMap);
EAPI_API EApiStatus_t TeskGetFanControlFanMode(int* mode);
EAPI_API EApiStatus_t TeskSetFanControlFanMode(int mode);
EAPI_API EApiStatus_t TeskGetFanControlFanSupport(unsigned int fan, bool* supported);

/* --- USB power: ports (switches) 0..9; bit n of a mask is port n. */
EAPI_API EApiStatus_t TeskGetUsbPowerSWSupport(unsigned int* mask);
EAPI_API EApiStatus_t TeskGetUsbPowerStatusByGroup(unsigned int* mask);
/* The names of the connectors the port feeds, comma-separated. */
EAPI_API EApiStatus_t TeskGetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize);
EAPI_API EApiStatus_t TeskSetUsbPowerBySingle(int port, bool on);

/* --- buzzer (hertz, milliseconds), product and features */
EAPI_API EApiStatus_t TeskBeep(unsigned int frequency, unsigned int duration);
/* Product class 1, 2 or 3. */
EAPI_API EApiStatus_t TeskGetDeviceProductInfo(int* productClass);
/* function: 1 hardware monitor, 2 watchdog, 3 power schedule, 4 GPIO, 5 fan
 * control, 6 I2C, 7 USB power, 8 sleep, 9 extended I/O, 10 buzzer. */
EAPI_API EApiStatus_t TeskGetFunctionSupport(bool* supported, int function);
/* Whether the board is a model boardlinkd's board stack knows. */
EAPI_API EApiStatus_t TeskIsModelSupported(bool* supported);

#ifdef __cplusplus
}
#endif

#endif /* EAPI_EAPI_H */
