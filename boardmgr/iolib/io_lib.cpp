/*
 * Forwards requests made in namespace iolib to the global exports of libboardio, normally one
 * export call per function, and returns the export's int result untranslated. No state is kept
 * between calls, and output pointers go down as received, so null and range checks belong to the
 * callers above or to the export. Two things alter values on the way: switch bitmaps pass through
 * narrow(), and GetFanSpeedByKyb renumbers its fan and can refuse an id itself. The leading ::
 * starts name lookup at global scope, so a function of the same name in iolib can't be picked by
 * mistake.
 */
#include "iolib/io_lib.h"

namespace iolib {
namespace {

// Conversion to unsigned short keeps the low 16 bits and drops the rest without an error: 0x10003
// becomes 0x0003, and 0x10000 becomes 0, an empty bitmap. A caller that must notice higher bits
// has to test them before calling.
unsigned short narrow(unsigned int bitmap) { return static_cast<unsigned short>(bitmap); }

}  // namespace

int TeskIoLibBeep(unsigned int frequency, unsigned int duration) { return ::TeskIoBeep(frequency, duration); }
int TeskIoLibBeepByType(int type, unsigned int frequency, unsigned int duration) {
    return ::TeskIoBeepByType(type, frequency, duration);
}
// length is passed as a pointer, not a value, because the export needs the capacity on the way in;
// the manager above accepts a null buffer only when that capacity is 0.
int TeskIoLibBoardStrGetData(int stringKind, char* buffer, unsigned int* length) {
    return ::HwmBoardStrGetData(stringKind, buffer, length);
}

int GetDISPLAYBackLightEnable(unsigned int display, bool* enabled) {
    return ::DISPLAYGetBackLightEnable(display, enabled);
}
// The parameter is a bool, so an integer argument is converted before it gets here: 1 and 2 both
// arrive as true, and only 0 arrives as false.
int SetDISPLAYBackLightEnable(unsigned int display, bool enabled) {
    return ::DISPLAYSetBackLightEnable(display, enabled);
}
int GetDISPLAYBrightness(unsigned int display, unsigned int* brightness) {
    return ::DISPLAYGetBrightness(display, brightness);
}
int SetDISPLAYBrightness(unsigned int display, unsigned int brightness) {
    return ::DISPLAYSetBrightness(display, brightness);
}

int TeskIoLibGetFanControlFanMode(int* mode) { return ::HwmFanControlGetFanModeNum(mode); }
// fn is a plain function pointer, so a lambda with captures can't be passed; whatever it needs
// travels through context, which fn must cast back to the type the caller supplied. The result is
// the one Tesk_FirmwareOperationRun gives, and name and context reach it untouched.
int TeskIoLibAsOneFirmwareOperation(const char* name, int (*fn)(void* context), void* context) {
    return ::Tesk_FirmwareOperationRun(name, fn, context);
}
int TeskIoLibSetFanControlFanMode(int mode) { return ::HwmFanControlSetFanModeNum(mode); }
// Goes to a different export from TeskIoLibSetFanControlFanMode, so the two are not
// interchangeable although their signatures are the same.
int TeskIoLibSetFanControlFanMode2Sio(int mode) { return ::HwmFanControlSetFanMode2Sio(mode); }
int TeskIoLibSetFanControlNormalMode(int* fanMapping) { return ::HwmSetFanControlNormalMode(fanMapping); }
// fanMapping is a bare pointer to non-const int: no element count goes with it, and the type lets
// the export write to the caller's array.
int TeskIoLibSetFanControlFanModeWithNsmf(int* fanMapping, int mode) {
    return ::HwmSetFanControlFanModeWithNsmf(fanMapping, mode);
}
// Nine unsigned integers in a row give the compiler nothing to catch a swap with, so the order
// here has to match the export's: fan, four temperatures, four duties.
int TeskIoLibFanControlData2SioByFan(unsigned int ioFanId, unsigned int temp1, unsigned int temp2, unsigned int temp3,
                                     unsigned int temp4, unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                     unsigned int duty4) {
    return ::HwmSetFanControlData2SioByFan(ioFanId, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}
// The arrays carry no length of their own; stepCount is the sole statement of their size that goes
// down, so it must not exceed the elements the caller really has in either one.
int TeskIoLibFanControlData2SioByFanStep(unsigned int ioFanId, unsigned int stepCount, unsigned int* temperatures,
                                         unsigned int* duties) {
    return ::HwmSetFanControlData2SioByFanStep(ioFanId, stepCount, temperatures, duties);
}
int TeskIoLibSetFanControlManualModeByFan(unsigned int fanIndex, unsigned int ioFanId, unsigned int temp1,
                                          unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                          unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                          unsigned int duty4) {
    return ::HwmSetFanControlManualModeByFan(fanIndex, ioFanId, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}
// Two fan numbers go down side by side, fanIndex first. Both are unsigned int, so exchanging them
// would compile and address the wrong fan.
int TeskIoLibSetFanControlManualByFanStep(unsigned int fanIndex, unsigned int ioFanId, unsigned int stepCount,
                                          unsigned int* temperatures, unsigned int* duties) {
    return ::HwmSetFanControlManualByFanStep(fanIndex, ioFanId, stepCount, temperatures, duties);
}
int TeskIoLibGetFanControlFanDataByFan(unsigned int ioFanId, unsigned int* temp1, unsigned int* temp2,
                                       unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                       unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    return ::HwmGetFanControlFanDataByFan(ioFanId, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}
// Here stepCount describes room in the caller's arrays, not data already in them. With a count of
// 8, both arrays need 8 elements before the call.
int TeskIoLibGetFanControlFanDataByFanStep(unsigned int ioFanId, unsigned int stepCount, unsigned int* temperatures,
                                           unsigned int* duties) {
    return ::HwmGetFanControlFanDataByFanStep(ioFanId, stepCount, temperatures, duties);
}
int TeskIoLibGetFanControlNsmfDataByFan(unsigned int fanIndex, unsigned int* temp1, unsigned int* temp2,
                                        unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                        unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    return ::HwmGetFanControlNsmfDataByFan(fanIndex, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}
// mode sits between the fan and the step count, which the fan-data getter above does not have;
// copying an argument list from one to the other would shift the count into the mode's place.
int TeskIoLibGetFanControlNsmfDataByFanStep(unsigned int fanIndex, unsigned int mode, unsigned int stepCount,
                                            unsigned int* temperatures, unsigned int* duties) {
    return ::HwmGetFanControlNsmfDataByFanStep(fanIndex, mode, stepCount, temperatures, duties);
}
int TeskIoLibGetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap) {
    return ::HwmGetFanControlCapability(modeVersion, stepCount, modeListBitmap, manualBitmap);
}
int TeskIoLibGetFanControlFanSupportByNsmf(unsigned int fanIndex, bool* supported) {
    return ::HwmGetFanControlFanSupportByNsmf(fanIndex, supported);
}

// The pin calls take driver every time, since nothing here remembers a choice made in an earlier
// call.
int QueryGPIOnId(unsigned int gpioId, int driver) { return ::GPIOnQueryId(gpioId, driver); }
int SetGPIOnInputOrOutput(unsigned int gpioId, bool input, int driver) {
    return ::GPIOnSetDirection(gpioId, input, driver);
}
int GetGPIOnInputOrOutput(unsigned int gpioId, bool* input, int driver) {
    return ::GPIOnGetDirection(gpioId, input, driver);
}
int SetGPIOnValue(unsigned int gpioId, bool high, int driver) { return ::GPIOnSetLevel(gpioId, high, driver); }
int GetGPIOnValue(unsigned int gpioId, bool* high, int driver) { return ::GPIOnGetLevel(gpioId, high, driver); }
int SetGPIOnSysNodeExport(int driver) { return ::GPIOnExport(driver); }
// Reads four values where SetGpioConfigData writes three: storeDisable can be read here but has no
// counterpart in the setter.
int GetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable) {
    return ::HwmGetGpioConfigData(switchOn, directions, levels, storeDisable);
}
int SetGpioConfigData(int switchOn, int directions, int levels) {
    return ::HwmSetGpioConfigData(switchOn, directions, levels);
}
// Takes directions and levels without the switchOn value and uses an export of its own, so it does
// not stand in for SetGpioConfigData.
int SetGpioNvramData(int directions, int levels) { return ::HwmSetGpioNvramData(directions, levels); }
int GetExtIoSupportByVORDAN(bool* supported) { return ::GetDeviceExtIoSupportByVORDAN(supported); }

int GetTemperature(int sensorId, float* degrees) { return ::HwmGetTemperature(sensorId, degrees); }
int GetFanSpeed(int sensorId, int* rpm) { return ::HwmGetFanSpeed(sensorId, rpm); }
// The two resistor values are adjacent and of the same type, so their order matters and a swap
// goes unnoticed by the compiler. No scaling happens here; the volts are whatever the export
// writes.
int GetVoltage(int sensorId, unsigned int resistor1, unsigned int resistor2, float* volts) {
    return ::HwmGetVoltage(sensorId, resistor1, resistor2, volts);
}
int GetFanSpeedByKyb(int sensorId, int* rpm) {
    // Element 0 is padding that lets a facade id index the table directly. Id 2 reads kKybFan[2],
    // which is 1, so the export is asked for fan 1.
    static constexpr int kKybFan[] = {0, 3, 1, 4, 2, 5};
    // Keeps the index inside the six elements and off the padding. A refused id returns before the
    // export is called, so *rpm keeps its old value. Extending the table means raising the upper
    // bound too.
    if (sensorId < 1 || sensorId > 5) return -1;
    return ::HwmGetFanSpeed(kKybFan[sensorId], rpm);
}

int GetI2CBusCap(int bus, unsigned int* maxLength) { return ::I2CGetBusCap(bus, maxLength); }
int ProbeI2CDevice(int bus, unsigned int address) { return ::I2CProbeDevice(bus, address); }
// The write pair comes before commandCount and the read pair after it. AccessRawI2C has no command
// argument, so its read count stands where commandCount stands here.
int AccessI2C(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
              unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer) {
    return ::I2CAccessI2c(bus, address, writeCount, writeBuffer, commandCount, readCount, readBuffer);
}
int AccessRawI2C(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                 unsigned int readCount, unsigned char* readBuffer) {
    return ::I2CAccessRawI2c(bus, address, writeCount, writeBuffer, readCount, readBuffer);
}

int SetPowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second, bool startWhenAvailable) {
    return ::SetDevicePowerSchedule(type, freq, date, dow, hour, minute, second, startWhenAvailable);
}
// Has no output for startWhenAvailable: a flag given to SetPowerSchedule can't be read back
// through this call.
int GetPowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    return ::GetDevicePowerSchedule(type, freq, date, dow, hour, minute, second);
}
// The fourteen times are hour and minute pairs from Monday to Sunday, with Sunday last. Code that
// counts weekdays from Sunday must reorder them: its day 0 belongs in sunHour and sunMinute, not
// in monHour.
int SetPowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                             int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour, int friMinute,
                             int satHour, int satMinute, int sunHour, int sunMinute, bool startWhenAvailable) {
    return ::SetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                            thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                            sunMinute, startWhenAvailable);
}
int GetPowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour, int* tueMinute,
                             int* wedHour, int* wedMinute, int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                             int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    return ::GetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                            thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                            sunMinute);
}
int UpdateBootUpFullWeek() { return ::UpdateDeviceBootUpFullWeek(); }
int GetSleepSupport(bool* supported) { return ::GetDeviceSleepSupport(supported); }

int TeskIoSetUsbPowerSingle(int switchNr, bool enable) { return ::HwmEnableUsbPowerSingle(switchNr, enable); }
// Both values are narrowed separately, so a state bit and its mask bit are kept or lost together:
// bit 15 survives in both, bit 16 in neither.
int TeskIoSetUsbPowerGroup(unsigned int switchMask, unsigned int states) {
    return ::HwmEnableUsbPowerGroup(narrow(switchMask), narrow(states));
}
int TeskIoGetUsbPowerStatusSingle(int switchNr, bool* enabled) {
    return ::HwmGetUsbPowerStatusSingle(switchNr, enabled);
}
// Just the mask is narrowed. states is already a pointer to a 16-bit value, and the address of an
// unsigned int would not compile here.
int TeskIoGetUsbPowerStatusGroup(unsigned int switchMask, unsigned short* states) {
    return ::HwmGetUsbPowerStatusGroup(narrow(switchMask), states);
}
int TeskIoGetSupportedSwitchBitMap(unsigned short* bitmap) { return ::HwmGetSupportedSwitchBitMap(bitmap); }
int TeskIoGetIsAllUsbPortDisableBySwitch(bool* allDisabled, int switchNr) {
    return ::HwmGetIsAllUsbPortDisableBySwitch(allDisabled, switchNr);
}
int TeskIoGetIsAllUsbPortDisableByGroup(bool* allDisabled, unsigned int switchMask) {
    return ::HwmGetIsAllUsbPortDisableByGroup(allDisabled, narrow(switchMask));
}
int TeskIoGetUsbPowerAvailableUsbPort(int switchNr, char* portNameList, int bufferSize) {
    return ::HwmGetUsbPowerAvailableUsbPort(switchNr, portNameList, bufferSize);
}
int TeskIoGetUsbPowerCorrespondingSwitch(const char* portName, int* switchNr) {
    return ::HwmGetUsbPowerCorrespondingSwitch(portName, switchNr);
}

int GetWDTTimerValue(unsigned int* seconds) { return ::HwmGetWatchdogTimerValue(seconds); }
int SetWDTTimerValue(unsigned int seconds) { return ::HwmSetWatchdogTimerValue(seconds); }
int DisableWDTTimer() { return ::HwmDisableWatchdogTimer(); }
// WDTStart, WDTStop, WDTServiceStatus and WDTClearTime use the WDog exports, while the three
// functions above use the Hwm watchdog exports; WDTStop and DisableWDTTimer are therefore
// different calls, not two names for one.
int WDTStart(int seconds) { return ::WDogStart(seconds); }
int WDTStop() { return ::WDogStop(); }
int WDTServiceStatus(bool* running) { return ::WDogGetWdtServiceStatus(running); }
int WDTClearTime() { return ::WDogClearTimer(); }
int GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    return ::HwmGetWdtConfigData(switchOn, delayTime, resetTime, clearTime);
}
// Takes its values in the order GetWdtConfigData returns them, so a read, a change to one field
// and a write back need no reordering.
int SetWdtConfigData(int switchOn, int delayTime, int resetTime, int clearTime) {
    return ::HwmSetWdtConfigData(switchOn, delayTime, resetTime, clearTime);
}

}  // namespace iolib
