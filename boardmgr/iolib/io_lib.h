// The one-line functions through which the adapter reaches libboardio. Each
// passes its arguments on unchanged and returns the export's result; bools
// stay bools and switch bitmaps are narrowed to the 16 bits libboardio takes.
#pragma once

#include "util/boardio_api.h"

namespace iolib {

// Buzzer and board strings
int TeskIoLibBeep(unsigned int frequency, unsigned int duration);
// type goes in front, so changing a TeskIoLibBeep call into this one means inserting an argument
// at the start, not adding one at the end.
int TeskIoLibBeepByType(int type, unsigned int frequency, unsigned int duration);
// *length must be set before the call, because the signature has no other place to state the size
// of buffer.
int TeskIoLibBoardStrGetData(int stringKind, char* buffer, unsigned int* length);

// Display backlight
int GetDISPLAYBackLightEnable(unsigned int display, bool* enabled);
// The flag is a bool here and an unsigned int in the manager's backlight calls, so it has to be
// converted between the two; for the getter that takes a bool variable of its own.
int SetDISPLAYBackLightEnable(unsigned int display, bool enabled);
int GetDISPLAYBrightness(unsigned int display, unsigned int* brightness);
int SetDISPLAYBrightness(unsigned int display, unsigned int brightness);

// Several firmware operations as one (Tesk_FirmwareOperationRun)
int TeskIoLibAsOneFirmwareOperation(const char* name, int (*fn)(void* context), void* context);

// Fan control
int TeskIoLibGetFanControlFanMode(int* mode);
int TeskIoLibSetFanControlFanMode(int mode);
int TeskIoLibSetFanControlFanMode2Sio(int mode);
int TeskIoLibSetFanControlNormalMode(int* fanMapping);
// The length of fanMapping is not part of the signature, so caller and export must agree on it by
// other means.
int TeskIoLibSetFanControlFanModeWithNsmf(int* fanMapping, int mode);
// A curve is passed as four temperatures followed by four duties, not as pairs. Points (40, 30)
// and (50, 60) start as temp1 = 40, temp2 = 50, duty1 = 30, duty2 = 60.
int TeskIoLibFanControlData2SioByFan(unsigned int ioFanId, unsigned int temp1, unsigned int temp2, unsigned int temp3,
                                     unsigned int temp4, unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                     unsigned int duty4);
// Point i of the curve is temperatures[i] together with duties[i]. The pointers are non-const, so
// a constant table has to be copied before it can be passed.
int TeskIoLibFanControlData2SioByFanStep(unsigned int ioFanId, unsigned int stepCount, unsigned int* temperatures,
                                         unsigned int* duties);
// Needs both fan numbers, whereas the manager's call of this kind carries one; the other has to be
// found before calling.
int TeskIoLibSetFanControlManualModeByFan(unsigned int fanIndex, unsigned int ioFanId, unsigned int temp1,
                                          unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                          unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                          unsigned int duty4);
int TeskIoLibSetFanControlManualByFanStep(unsigned int fanIndex, unsigned int ioFanId, unsigned int stepCount,
                                          unsigned int* temperatures, unsigned int* duties);
int TeskIoLibGetFanControlFanDataByFan(unsigned int ioFanId, unsigned int* temp1, unsigned int* temp2,
                                       unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                       unsigned int* duty2, unsigned int* duty3, unsigned int* duty4);
int TeskIoLibGetFanControlFanDataByFanStep(unsigned int ioFanId, unsigned int stepCount, unsigned int* temperatures,
                                           unsigned int* duties);
// Selects the fan by fanIndex, while the FanData getters above select it by ioFanId. Passing one
// for the other compiles.
int TeskIoLibGetFanControlNsmfDataByFan(unsigned int fanIndex, unsigned int* temp1, unsigned int* temp2,
                                        unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                        unsigned int* duty2, unsigned int* duty3, unsigned int* duty4);
// mode is unsigned here but a signed int in the mode setters and getter, so a negative mode would
// turn into a very large number.
int TeskIoLibGetFanControlNsmfDataByFanStep(unsigned int fanIndex, unsigned int mode, unsigned int stepCount,
                                            unsigned int* temperatures, unsigned int* duties);
// Here stepCount is an output; in the ByFanStep functions the same name is an input by value.
int TeskIoLibGetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap);
int TeskIoLibGetFanControlFanSupportByNsmf(unsigned int fanIndex, bool* supported);

// GPIO
int QueryGPIOnId(unsigned int gpioId, int driver);
int SetGPIOnInputOrOutput(unsigned int gpioId, bool input, int driver);
// The output pointer stands before driver, not at the end as in the sensor functions.
int GetGPIOnInputOrOutput(unsigned int gpioId, bool* input, int driver);
int SetGPIOnValue(unsigned int gpioId, bool high, int driver);
int GetGPIOnValue(unsigned int gpioId, bool* high, int driver);
int SetGPIOnSysNodeExport(int driver);
int GetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable);
int SetGpioConfigData(int switchOn, int directions, int levels);
int SetGpioNvramData(int directions, int levels);
int GetExtIoSupportByVORDAN(bool* supported);

// Sensors
int GetTemperature(int sensorId, float* degrees);
int GetFanSpeed(int sensorId, int* rpm);
int GetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts);
// The Kyb mini PC numbers its fans differently: facade fans 1..5 are
// Kyb-EC fans 3, 1, 4, 2, 5. Any other id gives -1 without a reading.
int GetFanSpeedByKyb(int sensorId, int* rpm);

// I2C
int GetI2CBusCap(int bus, unsigned int* maxLength);
int ProbeI2CDevice(int bus, unsigned int address);
// Counts and buffers are separate arguments, so the caller must see to it that each buffer really
// covers its count; nothing in this layer compares them.
int AccessI2C(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
              unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer);
int AccessRawI2C(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                 unsigned int readCount, unsigned char* readBuffer);

// Power schedule
int SetPowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second, bool startWhenAvailable);
// The outputs come back in the order SetPowerSchedule takes its inputs, with type passed by value
// to say which schedule is wanted.
int GetPowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
int SetPowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                             int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour, int friMinute,
                             int satHour, int satMinute, int sunHour, int sunMinute, bool startWhenAvailable);
// Fifteen output pointers follow type: the switch, then an hour and a minute for each weekday. As
// in the single schedule, startWhenAvailable is not returned.
int GetPowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour, int* tueMinute,
                             int* wedHour, int* wedMinute, int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                             int* satHour, int* satMinute, int* sunHour, int* sunMinute);
int UpdateBootUpFullWeek();
int GetSleepSupport(bool* supported);

// USB power switches
int TeskIoSetUsbPowerSingle(int switchNr, bool enable);
// Takes bitmaps, where the Single functions take a switch number: switchNr 3 names one switch, but
// switchMask 3 has bits 0 and 1 set.
int TeskIoSetUsbPowerGroup(unsigned int switchMask, unsigned int states);
int TeskIoGetUsbPowerStatusSingle(int switchNr, bool* enabled);
int TeskIoGetUsbPowerStatusGroup(unsigned int switchMask, unsigned short* states);
int TeskIoGetSupportedSwitchBitMap(unsigned short* bitmap);
// The output comes first here and in the ByGroup form, the reverse of
// TeskIoGetUsbPowerStatusSingle.
int TeskIoGetIsAllUsbPortDisableBySwitch(bool* allDisabled, int switchNr);
int TeskIoGetIsAllUsbPortDisableByGroup(bool* allDisabled, unsigned int switchMask);
// bufferSize is passed by value, so unlike the board string call this one can't report a needed
// size through it.
int TeskIoGetUsbPowerAvailableUsbPort(int switchNr, char* portNameList, int bufferSize);
int TeskIoGetUsbPowerCorrespondingSwitch(const char* portName, int* switchNr);

// Watchdog
int GetWDTTimerValue(unsigned int* seconds);
int SetWDTTimerValue(unsigned int seconds);
int DisableWDTTimer();
// seconds is signed here and unsigned in SetWDTTimerValue; a negative number passed to that one
// would become a very long time.
int WDTStart(int seconds);
int WDTStop();
int WDTServiceStatus(bool* running);
int WDTClearTime();
int GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime);
int SetWdtConfigData(int switchOn, int delayTime, int resetTime, int clearTime);

}  // namespace iolib
