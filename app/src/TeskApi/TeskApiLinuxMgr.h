// iTeskApiMgr on libeapi.so.0: each operation is the library call of the
// same stem, arguments in the same order. The library serves one call at a
// time, so the GUI thread, the GPIO reader and the power-schedule worker
// may all call at once.
#pragma once

#include <QObject>

#include "iTeskApiMgr.h"

// QObject stands first among the bases because moc requires it there; Q_INTERFACES then lets
// qobject_cast find the iTeskApiMgr part. The two bases sit at different addresses within one
// object, so go from one to the other with a C++ or Qt cast, not by reinterpreting the pointer.
// Both have virtual destructors, so an adapter can be deleted through either. A new pure operation
// in iTeskApiMgr must be overridden here too, or the class becomes abstract and can no longer be
// created.
class TeskApiLinuxMgr : public QObject, public iTeskApiMgr {
    Q_OBJECT
    Q_INTERFACES(iTeskApiMgr)
public:
    // A QObject parent deletes its children. An adapter that is handed to a facade in a unique_ptr
    // therefore has to be made without a parent, as the default does; otherwise it could be
    // deleted twice when the parent goes first.
    explicit TeskApiLinuxMgr(QObject* parent = nullptr);

    uint32_t Initialize() override;
    uint32_t UnInitialize() override;
    uint32_t ApiLibInitialize() override;
    // This is reached even when the library never came up: the facade releases its adapter once at
    // its end, whatever initialisation returned. The facade tests override it to count those
    // releases and then forward to it.
    uint32_t ApiLibUnInitialize() override;
    uint32_t ApiBoardGetValue(unsigned int id, unsigned int* value) override;
    // Both length pointers are read as well as written, so set them to the sizes of the two
    // buffers before each call, not just the first.
    uint32_t ApiGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                             unsigned int* nameLength) override;
    uint32_t ApiGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                          unsigned int* nameLength) override;
    uint32_t ApiGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                         unsigned int* nameLength) override;
    // All seven arguments share one type, so two swapped ones still compile; check calls against
    // the order kind, mode, date, weekday, hour, minute, second.
    uint32_t ApiSetSystemBoot(unsigned int kind, unsigned int mode, unsigned int date, unsigned int weekday,
                              unsigned int hour, unsigned int minute, unsigned int second) override;
    uint32_t ApiGetSystemBoot(unsigned int kind, unsigned int* mode, unsigned int* date, unsigned int* weekday,
                              unsigned int* hour, unsigned int* minute, unsigned int* second) override;
    // The fourteen ints run as hour and minute pairs from Monday to Sunday, so the week starts on
    // Monday here, and the compiler can't catch a shifted pair.
    uint32_t ApiSetSystemBootFullWeek(unsigned int kind, bool weekly, int monHour, int monMinute, int tueHour,
                                      int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                      int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                      int sunMinute) override;
    uint32_t ApiGetSystemBootFullWeek(unsigned int kind, bool* weekly, int* monHour, int* monMinute, int* tueHour,
                                      int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                      int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                      int* sunMinute) override;
    uint32_t ApiGPIOGetDirectionCaps(unsigned int id, unsigned int* inputs, unsigned int* outputs) override;
    uint32_t ApiGPIOGetDirection(unsigned int id, unsigned int bitmask, unsigned int* direction) override;
    uint32_t ApiGPIOSetDirection(unsigned int id, unsigned int bitmask, unsigned int direction) override;
    uint32_t ApiGPIOGetLevel(unsigned int id, unsigned int bitmask, unsigned int* level) override;
    uint32_t ApiGPIOSetLevel(unsigned int id, unsigned int bitmask, unsigned int level) override;
    uint32_t ApiSetFanControlFanModeWithNsmf(int mode) override;
    // The two arrays are passed as plain pointers, so nothing here can check that they hold as
    // many entries as steps says.
    uint32_t ApiSetFanControlManualByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                             unsigned int* duties) override;
    uint32_t ApiGetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                              unsigned int* duties) override;
    uint32_t ApiGetFanControlNsmfDataByFan(unsigned int fan, unsigned int* t1, unsigned int* t2, unsigned int* t3,
                                           unsigned int* t4, unsigned int* d1, unsigned int* d2, unsigned int* d3,
                                           unsigned int* d4) override;
    uint32_t ApiGetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                               unsigned int* temperatures, unsigned int* duties) override;
    uint32_t ApiGetFanControlCapability(int* modeType, int* stepCount, int* modeList, int* manualMap) override;
    uint32_t ApiGetFanControlFanMode(int* mode) override;
    uint32_t ApiSetFanControlFanMode(int mode) override;
    uint32_t ApiGetFanControlFanSupport(unsigned int fan, bool* supported) override;
    uint32_t ApiBeep(unsigned int frequency, unsigned int duration) override;
    uint32_t ApiGetFunctionSupport(bool* supported, int function) override;
    uint32_t ApiGetDeviceProductInfo(int* productClass) override;
    // The facade takes seconds and converts before it gets here: its start with 1, 15 and 30
    // arrives as 1000, 0 and 30000. A caller that bypasses the facade has to pass milliseconds
    // itself.
    uint32_t ApiWDogStart(bool useService, uint32_t delay, uint32_t eventTimeout, uint32_t resetTimeout) override;
    uint32_t ApiWDogStop() override;
    uint32_t ApiWDogGetCap(unsigned int* maxDelay, unsigned int* maxEventTimeout,
                           unsigned int* maxResetTimeout) override;
    uint32_t ApiGetWdtValue(unsigned int* value) override;
    uint32_t ApiGetWdtConfigData(int* switchOn, int* delay, int* reset, int* clear) override;
    uint32_t ApiGetGpioPinType(int* type) override;
    uint32_t ApiI2CGetBusCap(unsigned int bus, unsigned int* maxBlockLength) override;
    uint32_t ApiI2CProbeDevice(unsigned int bus, unsigned int address) override;
    // bufferLength is the room in the buffer and byteCount the bytes wanted; the facade tests ask
    // for 2 bytes into a buffer of 8.
    uint32_t ApiI2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                                unsigned int bufferLength, unsigned int byteCount) override;
    uint32_t ApiI2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                                 unsigned int byteCount) override;
    uint32_t ApiGetUsbPowerSWSupport(unsigned int* mask) override;
    uint32_t ApiGetUsbPowerStatusByGroup(unsigned int* mask) override;
    uint32_t ApiGetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize) override;
    uint32_t ApiSetUsbPowerBySingle(int port, bool on) override;
};
