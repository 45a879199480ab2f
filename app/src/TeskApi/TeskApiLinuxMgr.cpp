/*
 * Implements the adapter interface by passing each call straight to the matching C function of the
 * EAPI library and returning its status unchanged. Functions with the EApi prefix cover the
 * standard calls and those with the Tesk prefix the additional ones. The class does not check
 * whether the library is initialised; TeskApiController does that before it calls in, and it also
 * converts times and I2C commands. The watchdog start is the one place with a decision of its own.
 */
#include "TeskApiLinuxMgr.h"

#include "eapi/eapi.h"

// Does not touch the library; that waits for Initialize. The facade creates the object without a
// parent because its unique_ptr owns it, and a QObject parent would delete it a second time.
TeskApiLinuxMgr::TeskApiLinuxMgr(QObject* parent) : QObject(parent) {}

// Initialize and UnInitialize are the names the facade calls; both go through the ApiLib methods
// to the library. Initialize has to succeed before the facade lets any other call through.
uint32_t TeskApiLinuxMgr::Initialize() { return ApiLibInitialize(); }
// The facade calls this from its destructor even when Initialize failed, and ignores the status.
uint32_t TeskApiLinuxMgr::UnInitialize() { return ApiLibUnInitialize(); }
uint32_t TeskApiLinuxMgr::ApiLibInitialize() { return EApiLibInitialize(); }
uint32_t TeskApiLinuxMgr::ApiLibUnInitialize() { return EApiLibUnInitialize(); }

// The method name must differ from the library's. Were it also EApiBoardGetValue, the unqualified
// call inside would find the member first and call itself without end. The same goes for the other
// methods here.
uint32_t TeskApiLinuxMgr::ApiBoardGetValue(unsigned int id, unsigned int* value) {
    return EApiBoardGetValue(id, value);
}
// The two lengths are pointers and go down untouched, so the library sees the caller's own
// variables. The fan and voltage versions work the same way.
uint32_t TeskApiLinuxMgr::ApiGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                                          unsigned int* nameLength) {
    return TeskGetSupportedTemperatureGroup(idList, nameList, idLength, nameLength);
}
uint32_t TeskApiLinuxMgr::ApiGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                                       unsigned int* nameLength) {
    return TeskGetSupportedFanSpeedGroup(idList, nameList, idLength, nameLength);
}
uint32_t TeskApiLinuxMgr::ApiGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                                      unsigned int* nameLength) {
    return TeskGetSupportedVoltageGroup(idList, nameList, idLength, nameLength);
}

// All seven arguments are unsigned int, so the compiler accepts them in any order; keep this call
// in step with the prototype in eapi.h.
uint32_t TeskApiLinuxMgr::ApiSetSystemBoot(unsigned int kind, unsigned int mode, unsigned int date,
                                           unsigned int weekday, unsigned int hour, unsigned int minute,
                                           unsigned int second) {
    return TeskSystemBootSet(kind, mode, date, weekday, hour, minute, second);
}
uint32_t TeskApiLinuxMgr::ApiGetSystemBoot(unsigned int kind, unsigned int* mode, unsigned int* date,
                                           unsigned int* weekday, unsigned int* hour, unsigned int* minute,
                                           unsigned int* second) {
    return TeskSystemBootGet(kind, mode, date, weekday, hour, minute, second);
}
// The day pairs run from Monday to Sunday, hour before minute. They are passed by position, so
// inserting or moving one means changing the facade and the library call together.
uint32_t TeskApiLinuxMgr::ApiSetSystemBootFullWeek(unsigned int kind, bool weekly, int monHour, int monMinute,
                                                   int tueHour, int tueMinute, int wedHour, int wedMinute,
                                                   int thuHour, int thuMinute, int friHour, int friMinute,
                                                   int satHour, int satMinute, int sunHour, int sunMinute) {
    return TeskSystemBootSetFullWeek(kind, weekly, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                     thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute);
}
// Mirrors the setter with a pointer for each value, in the same day order, so the results can be
// handed back to the setter position by position.
uint32_t TeskApiLinuxMgr::ApiGetSystemBootFullWeek(unsigned int kind, bool* weekly, int* monHour, int* monMinute,
                                                   int* tueHour, int* tueMinute, int* wedHour, int* wedMinute,
                                                   int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                                                   int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    return TeskSystemBootGetFullWeek(kind, weekly, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                     thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute);
}

uint32_t TeskApiLinuxMgr::ApiGPIOGetDirectionCaps(unsigned int id, unsigned int* inputs, unsigned int* outputs) {
    return EApiGPIOGetDirectionCaps(id, inputs, outputs);
}
// Unlike the capabilities call above, the direction and level calls take a bitmask, which selects
// the pins of id they apply to.
uint32_t TeskApiLinuxMgr::ApiGPIOGetDirection(unsigned int id, unsigned int bitmask, unsigned int* direction) {
    return EApiGPIOGetDirection(id, bitmask, direction);
}
uint32_t TeskApiLinuxMgr::ApiGPIOSetDirection(unsigned int id, unsigned int bitmask, unsigned int direction) {
    return EApiGPIOSetDirection(id, bitmask, direction);
}
uint32_t TeskApiLinuxMgr::ApiGPIOGetLevel(unsigned int id, unsigned int bitmask, unsigned int* level) {
    return EApiGPIOGetLevel(id, bitmask, level);
}
uint32_t TeskApiLinuxMgr::ApiGPIOSetLevel(unsigned int id, unsigned int bitmask, unsigned int level) {
    return EApiGPIOSetLevel(id, bitmask, level);
}

uint32_t TeskApiLinuxMgr::ApiSetFanControlFanModeWithNsmf(int mode) { return TeskSetFanControlFanModeWithNsmf(mode); }
// temperatures and duties are neighbours of the same pointer type, so swapping them would compile
// and exchange the two curves.
uint32_t TeskApiLinuxMgr::ApiSetFanControlManualByFanStep(unsigned int fan, unsigned int steps,
                                                          unsigned int* temperatures, unsigned int* duties) {
    return TeskSetFanControlManualByFanStep(fan, steps, temperatures, duties);
}
uint32_t TeskApiLinuxMgr::ApiGetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps,
                                                           unsigned int* temperatures, unsigned int* duties) {
    return TeskGetFanControlFanDataByFanStep(fan, steps, temperatures, duties);
}
// Four t pointers come first, then four d pointers. The step version below returns arrays instead
// and also takes a mode.
uint32_t TeskApiLinuxMgr::ApiGetFanControlNsmfDataByFan(unsigned int fan, unsigned int* t1, unsigned int* t2,
                                                        unsigned int* t3, unsigned int* t4, unsigned int* d1,
                                                        unsigned int* d2, unsigned int* d3, unsigned int* d4) {
    return TeskGetFanControlNsmfDataByFan(fan, t1, t2, t3, t4, d1, d2, d3, d4);
}
uint32_t TeskApiLinuxMgr::ApiGetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                                            unsigned int* temperatures, unsigned int* duties) {
    return TeskGetFanControlNsmfDataByFanStep(fan, mode, steps, temperatures, duties);
}
uint32_t TeskApiLinuxMgr::ApiGetFanControlCapability(int* modeType, int* stepCount, int* modeList, int* manualMap) {
    return TeskGetFanControlCapability(modeType, stepCount, modeList, manualMap);
}
uint32_t TeskApiLinuxMgr::ApiGetFanControlFanMode(int* mode) { return TeskGetFanControlFanMode(mode); }
uint32_t TeskApiLinuxMgr::ApiSetFanControlFanMode(int mode) { return TeskSetFanControlFanMode(mode); }
uint32_t TeskApiLinuxMgr::ApiGetFanControlFanSupport(unsigned int fan, bool* supported) {
    return TeskGetFanControlFanSupport(fan, supported);
}

uint32_t TeskApiLinuxMgr::ApiBeep(unsigned int frequency, unsigned int duration) {
    return TeskBeep(frequency, duration);
}
uint32_t TeskApiLinuxMgr::ApiGetFunctionSupport(bool* supported, int function) {
    return TeskGetFunctionSupport(supported, function);
}
uint32_t TeskApiLinuxMgr::ApiGetDeviceProductInfo(int* productClass) { return TeskGetDeviceProductInfo(productClass); }

// The service call has no event time-out, so that argument is dropped on this path. With a delay
// of 5 s and a reset of 30 s from the facade, the service gets (5000, 30000) and the direct call
// gets (5000, 0, 30000).
uint32_t TeskApiLinuxMgr::ApiWDogStart(bool useService, uint32_t delay, uint32_t eventTimeout, uint32_t resetTimeout) {
    if (useService) return TeskWDogStartWdtService(delay, resetTimeout);
    return EApiWDogStart(delay, eventTimeout, resetTimeout);
}
// Takes no useService flag: the same library call is made whichever way the watchdog was started.
uint32_t TeskApiLinuxMgr::ApiWDogStop() { return EApiWDogStop(); }
uint32_t TeskApiLinuxMgr::ApiWDogGetCap(unsigned int* maxDelay, unsigned int* maxEventTimeout,
                                        unsigned int* maxResetTimeout) {
    return EApiWDogGetCap(maxDelay, maxEventTimeout, maxResetTimeout);
}
uint32_t TeskApiLinuxMgr::ApiGetWdtValue(unsigned int* value) { return TeskGetWatchdogTimerValue(value); }
uint32_t TeskApiLinuxMgr::ApiGetWdtConfigData(int* switchOn, int* delay, int* reset, int* clear) {
    return TeskGetWdtConfigData(switchOn, delay, reset, clear);
}
uint32_t TeskApiLinuxMgr::ApiGetGpioPinType(int* type) { return TeskGetGpioPinType(type); }

uint32_t TeskApiLinuxMgr::ApiI2CGetBusCap(unsigned int bus, unsigned int* maxBlockLength) {
    return EApiI2CGetBusCap(bus, maxBlockLength);
}
uint32_t TeskApiLinuxMgr::ApiI2CProbeDevice(unsigned int bus, unsigned int address) {
    return EApiI2CProbeDevice(bus, address);
}
// Expects command in the library's form. The facade has already run it through encodeI2CCommand,
// so code that calls the adapter directly must encode commands above 0xFF itself.
uint32_t TeskApiLinuxMgr::ApiI2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command,
                                             void* buffer, unsigned int bufferLength, unsigned int byteCount) {
    return EApiI2CReadTransfer(bus, address, command, buffer, bufferLength, byteCount);
}
// Needs the same encoded command as the read. buffer is not const, although the data flows from it
// to the device.
uint32_t TeskApiLinuxMgr::ApiI2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command,
                                              void* buffer, unsigned int byteCount) {
    return EApiI2CWriteTransfer(bus, address, command, buffer, byteCount);
}

uint32_t TeskApiLinuxMgr::ApiGetUsbPowerSWSupport(unsigned int* mask) { return TeskGetUsbPowerSWSupport(mask); }
uint32_t TeskApiLinuxMgr::ApiGetUsbPowerStatusByGroup(unsigned int* mask) {
    return TeskGetUsbPowerStatusByGroup(mask);
}
// bufferSize goes along with the pointer so that the library knows the room it has; it must be the
// real size of the caller's buffer.
uint32_t TeskApiLinuxMgr::ApiGetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize) {
    return TeskGetUsbPowerAvailableUsbPort(port, buffer, bufferSize);
}
// Switches one port, addressed by number, whereas the support and status calls above report
// through a mask.
uint32_t TeskApiLinuxMgr::ApiSetUsbPowerBySingle(int port, bool on) { return TeskSetUsbPowerBySingle(port, on); }
