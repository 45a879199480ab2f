// A stand-in for TeskCHwIoManager in the handlers (they are templates over
// the manager): every operation records its name and input arguments and
// answers as the row's "manager" member scripts it, so a row can have the
// manager say what no emulated board says (a frequency code 7).
//
// A family adds its operations below, each defined in
// standin/recording_<family>.cpp, and its handler to standin_handlers.cpp.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "boardmgr/hw_io_manager.h"
#include "daemon_log.h"

namespace conformance {

using Json = nlohmann::json;

class RecordingManager {
public:
    // The row's "manager": one call {"call", "args", "returns", "outputs"},
    // an array of them in order, or null.
    explicit RecordingManager(const Json& script);

    // The calls made, each {"call": name, "args": [inputs...]}.
    const Json& calls() const { return calls_; }

    // --- board information (standin/recording_boardinfo.cpp)
    bool isModelSupported();
    int HwmGetTemperature(int sensor, float* value);
    int HwmGetFanSpeed(int sensor, int* rpm);
    int HwmGetVoltage(int sensor, float* value);
    // args: the two capacities on entry; outputs "idlist" and "namelist"
    // (written with their zero, never beyond the capacity), "idlength" and
    // "namelength".
    int HwmGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int HwmGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int HwmGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int GetProductInfo(int* product);
    int GetGpioPinType(int* pinType);

    // --- power schedule (standin/recording_schedule.cpp)
    // Outputs by the manager's names: "freq", "date", "dow", "hour",
    // "minute", "second"; the full week "switchon", "hour" and "minute" as
    // arrays of seven, Monday first.
    int GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
    int SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                               bool startWhenAvailable);
    int GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                       int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                       int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                       int* sunMinute);
    int SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                       int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour,
                                       int friMinute, int satHour, int satMinute, int sunHour, int sunMinute,
                                       bool startWhenAvailable);

    // --- fan control (standin/recording_fancontrol.cpp)
    // Curve buffers are recorded whole (the handler's 8 points) as arrays;
    // curve outputs: "templist" and "fdrpmlist" arrays, or "temp1".."fdrpm4".
    int GetFunctionSupport(int funType, bool* supported);
    int GetFanControlFanMode(int* mode);
    int SetFanControlFanMode(int mode);
    int GetFanControlFanSupport(unsigned int fan, bool* supported);
    int SetFanControlNormalMode();
    int SetFanControlFanModeWithNsmf(int mode);
    int SetFanControlManualModeByFan(unsigned int fan, unsigned int temp1, unsigned int temp2, unsigned int temp3,
                                     unsigned int temp4, unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                     unsigned int duty4);
    int SetFanControlManualByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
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

    // --- watchdog (standin/recording_wdt.cpp)
    int GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset);
    int GetWatchdogTimerValue(unsigned int* seconds);
    int SetWatchdogTimerValue(int seconds);
    int DisableWatchdogTimer();
    int WDogStart(bool autoStart, int delayTime, int clearTime, int resetTime);
    int WDogStop();
    int WDogClearTimer();
    int WDogGetWdtServiceStatus(bool* running);
    int GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime);
    // --- GPIO (standin/recording_gpio.cpp)
    // Outputs "level", "direction", "inputs", "outputs".
    int GPIOGetLevel(unsigned int id, unsigned int mask, unsigned int* level);
    int GPIOGetLevel(unsigned int id, unsigned int* level);
    int GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int level);
    int GPIOSetLevel(unsigned int id, unsigned int level);
    int GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* direction);
    int GPIOGetDirection(unsigned int id, unsigned int* direction);
    int GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int direction);
    int GPIOSetDirection(unsigned int id, unsigned int direction);
    int GPIOQueryId(unsigned int id, unsigned int* inputs, unsigned int* outputs);
    int GPIOExportSysNode();

    // --- I2C (standin/recording_i2c.cpp)
    // The transfers record the bytes written as an array after the write
    // count; output "rbuffer" (at most the read count of bytes), "maxblklen".
    int I2CGetBusCap(int bus, unsigned int* maxBlockLength);
    int I2CProbeDevice(int bus, unsigned int address);
    int I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                  unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer);
    int I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                     unsigned int readCount, unsigned char* readBuffer);

    // --- USB power (standin/recording_usbpower.cpp)
    // Outputs "isenable", "switchbyte", "support", "usbportnamelist" (cut to
    // the buffer size), "switchnr".
    int GetUsbPowerStatusBySingle(int switchNr, bool* isEnable);
    int GetUsbPowerStatusByGroup(unsigned int* switchByte);
    int GetUsbPowerSWSupport(unsigned int* support);
    int SetUsbPowerBySingle(int switchNr, bool enable);
    int SetUsbPowerByGroup(unsigned int switchByte);
    int RefreshUsbPowerBySingle(int switchNr, int interval);
    int RefreshUsbPowerByGroup(unsigned int switchByte, int interval);
    int GetUsbPowerAvailableUsbPort(int switchNr, char* nameList, int bufferSize);
    int GetUsbPowerCorrespondingSwitch(char* usbPortName, int* switchNr);

protected:
    // Records the call and gives its scripted answer: the script's next
    // entry ({"returns": 0} when the script has no more).
    const Json& answer(const char* call, Json args);
    // The answer's "returns" as an int.
    static int returns(const Json& answer);
    // Writes the output when the answer has it.
    template <class T>
    static void output(const Json& answer, const char* name, T* target) {
        const Json outputs = answer.value("outputs", Json::object());
        if (target && outputs.contains(name)) *target = outputs.at(name).get<T>();
    }
    // A list output: its text and zero, cut to the capacity.
    static void listOutput(const Json& answer, const char* name, char* buffer, unsigned int capacity);

private:
    Json script_;
    Json calls_ = Json::array();
};

// The category's handler over the stand-in; nullptr for a category without
// one (standin/standin_handlers.cpp).
using StandInHandler = Json (*)(const Json& param, RecordingManager& manager, boardlink::daemon::DaemonLog& logger);
StandInHandler standInHandler(const std::string& category);

}  // namespace conformance
