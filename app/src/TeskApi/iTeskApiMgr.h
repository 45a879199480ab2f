// panelapp's door to the EAPI library: one operation per library call the
// board pages use, in a fixed order. Every operation returns the library's
// 32-bit status (0 success); outputs are written by the library only.
#pragma once

#include <QtPlugin>
#include <cstdint>

// Each operation is pure virtual, so the facade can run on the real library, on a recorder or on
// an adapter that supports nothing, without knowing which. An operation added here has to be added
// to each adapter that derives directly from the interface. It is not a QObject itself; a class
// that wants qobject_cast derives from both.
class iTeskApiMgr {
public:
    // RecordingTeskApiMgr forwards this pair to the ApiLib pair below, while UnsupportedTeskApiMgr
    // answers each on its own. Don't count on an override of one being reached through the other.
    virtual uint32_t Initialize() = 0;
    virtual uint32_t UnInitialize() = 0;
    virtual uint32_t ApiLibInitialize() = 0;
    // Called at the end even after a failed initialisation, so an implementation must not assume
    // that the library is up.
    virtual uint32_t ApiLibUnInitialize() = 0;
    // The id selects the reading. The facade's tables give such ids, for example 0x20000 for the
    // one named CPU.
    virtual uint32_t ApiBoardGetValue(unsigned int id, unsigned int* value) = 0;
    // The lengths go in as buffer sizes and come back as the sizes used. In the recording adapter
    // a list of 5 characters needs 6 bytes for the terminator, and an empty list comes back with
    // length 0. If the room is too small, that adapter returns a status other than 0 and leaves
    // both buffers and lengths as they were.
    virtual uint32_t ApiGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                                     unsigned int* nameLength) = 0;
    virtual uint32_t ApiGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                                  unsigned int* nameLength) = 0;
    virtual uint32_t ApiGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                                 unsigned int* nameLength) = 0;
    // The getter below takes the same fields in the same order, by pointer, except kind, which
    // stays an input.
    virtual uint32_t ApiSetSystemBoot(unsigned int kind, unsigned int mode, unsigned int date, unsigned int weekday,
                                      unsigned int hour, unsigned int minute, unsigned int second) = 0;
    virtual uint32_t ApiGetSystemBoot(unsigned int kind, unsigned int* mode, unsigned int* date,
                                      unsigned int* weekday, unsigned int* hour, unsigned int* minute,
                                      unsigned int* second) = 0;
    // weekly comes before the times, followed by seven hour and minute pairs, Monday first. The
    // times are signed here, unlike the unsigned ones of ApiSetSystemBoot.
    virtual uint32_t ApiSetSystemBootFullWeek(unsigned int kind, bool weekly, int monHour, int monMinute,
                                              int tueHour, int tueMinute, int wedHour, int wedMinute, int thuHour,
                                              int thuMinute, int friHour, int friMinute, int satHour, int satMinute,
                                              int sunHour, int sunMinute) = 0;
    virtual uint32_t ApiGetSystemBootFullWeek(unsigned int kind, bool* weekly, int* monHour, int* monMinute,
                                              int* tueHour, int* tueMinute, int* wedHour, int* wedMinute,
                                              int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                                              int* satHour, int* satMinute, int* sunHour, int* sunMinute) = 0;
    virtual uint32_t ApiGPIOGetDirectionCaps(unsigned int id, unsigned int* inputs, unsigned int* outputs) = 0;
    virtual uint32_t ApiGPIOGetDirection(unsigned int id, unsigned int bitmask, unsigned int* direction) = 0;
    virtual uint32_t ApiGPIOSetDirection(unsigned int id, unsigned int bitmask, unsigned int direction) = 0;
    virtual uint32_t ApiGPIOGetLevel(unsigned int id, unsigned int bitmask, unsigned int* level) = 0;
    virtual uint32_t ApiGPIOSetLevel(unsigned int id, unsigned int bitmask, unsigned int level) = 0;
    virtual uint32_t ApiSetFanControlFanModeWithNsmf(int mode) = 0;
    // temperatures and duties are parallel arrays with one entry per step: for 4 steps the facade
    // tests place duties four elements after temperatures. The pointers are not const although
    // this is a setter.
    virtual uint32_t ApiSetFanControlManualByFanStep(unsigned int fan, unsigned int steps,
                                                     unsigned int* temperatures, unsigned int* duties) = 0;
    virtual uint32_t ApiGetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps,
                                                      unsigned int* temperatures, unsigned int* duties) = 0;
    // This one has no step count: it takes four separate t outputs and then four d outputs, so the
    // caller must supply eight pointers.
    virtual uint32_t ApiGetFanControlNsmfDataByFan(unsigned int fan, unsigned int* t1, unsigned int* t2,
                                                   unsigned int* t3, unsigned int* t4, unsigned int* d1,
                                                   unsigned int* d2, unsigned int* d3, unsigned int* d4) = 0;
    virtual uint32_t ApiGetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                                       unsigned int* temperatures, unsigned int* duties) = 0;
    virtual uint32_t ApiGetFanControlCapability(int* modeType, int* stepCount, int* modeList, int* manualMap) = 0;
    virtual uint32_t ApiGetFanControlFanMode(int* mode) = 0;
    virtual uint32_t ApiSetFanControlFanMode(int mode) = 0;
    virtual uint32_t ApiGetFanControlFanSupport(unsigned int fan, bool* supported) = 0;
    virtual uint32_t ApiBeep(unsigned int frequency, unsigned int duration) = 0;
    // The output comes first here and the selector second, the reverse of
    // ApiGetFanControlFanSupport. Check the status before reading supported, since an adapter that
    // fails leaves it as it was.
    virtual uint32_t ApiGetFunctionSupport(bool* supported, int function) = 0;
    virtual uint32_t ApiGetDeviceProductInfo(int* productClass) = 0;
    // Times in milliseconds; useService picks the library's service start,
    // which takes no event time-out.
    virtual uint32_t ApiWDogStart(bool useService, uint32_t delay, uint32_t eventTimeout, uint32_t resetTimeout) = 0;
    virtual uint32_t ApiWDogStop() = 0;
    virtual uint32_t ApiWDogGetCap(unsigned int* maxDelay, unsigned int* maxEventTimeout,
                                   unsigned int* maxResetTimeout) = 0;
    virtual uint32_t ApiGetWdtValue(unsigned int* value) = 0;
    virtual uint32_t ApiGetWdtConfigData(int* switchOn, int* delay, int* reset, int* clear) = 0;
    virtual uint32_t ApiGetGpioPinType(int* type) = 0;
    virtual uint32_t ApiI2CGetBusCap(unsigned int bus, unsigned int* maxBlockLength) = 0;
    // The address goes through as given, with no shift: 0xA0 from the facade's caller is recorded
    // as 160.
    virtual uint32_t ApiI2CProbeDevice(unsigned int bus, unsigned int address) = 0;
    // The command comes encoded (an extended one with the top bit set).
    virtual uint32_t ApiI2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                                        unsigned int bufferLength, unsigned int byteCount) = 0;
    // Unlike the read there is no buffer length, so the buffer has to hold at least byteCount
    // bytes.
    virtual uint32_t ApiI2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                                         unsigned int byteCount) = 0;
    virtual uint32_t ApiGetUsbPowerSWSupport(unsigned int* mask) = 0;
    virtual uint32_t ApiGetUsbPowerStatusByGroup(unsigned int* mask) = 0;
    virtual uint32_t ApiGetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize) = 0;
    virtual uint32_t ApiSetUsbPowerBySingle(int port, bool on) = 0;
    // The facade owns its adapter through a unique_ptr to this interface; without a virtual
    // destructor, deleting the derived object that way would be undefined behaviour.
    virtual ~iTeskApiMgr() = default;
};

// The string is the identifier that qobject_cast and qt_metacast compare, so changing it changes
// what lookups by name must ask for. The macro has to stand outside any namespace, after the
// class.
Q_DECLARE_INTERFACE(iTeskApiMgr, "iTeskApiMgr")
