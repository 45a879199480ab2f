// TeskPipeClient: libboardlink's one client object per process. It owns the
// process's request and reply queues, registers the process with boardlinkd
// and carries each board operation over as one request and its reply.
//
// A request method (one file per family under ops/) follows one shape:
//   1. check the arguments; a failed check returns at once, nothing sent;
//   2. build "param": the selectors ("method", "func") and the arguments;
//   3. Request(category, param): the envelope with the next transaction
//      number, sent, and the reply with that number waited for;
//   4. ResultOf(reply, &result), then the outputs from the reply's "param"
//      (as a rule only on result 1);
//   5. return the result as it came or narrowed (1 for 1, else 0).
//
// Waits are bounded (ReplyWait()); a call that gave up takes its request
// back, so it never runs later. One call at a time: there is one reply
// queue per process.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "boardlink/protocol.h"
#include "transport.h"

namespace spdlog {
class logger;
}

namespace transactionidgenerator {

// The process's transaction numbers: a random start from 1 to 2147483647,
// drawn when the generator is made, then one more per message; after
// 4294967295 the number wraps to 0 and the next one is drawn afresh.
class TransactionIdGenerator {
public:
    static TransactionIdGenerator& getInstance();
    uint32_t GenerateTransId();

private:
    TransactionIdGenerator();
    uint32_t current_ = 0;
};

}  // namespace transactionidgenerator

class TeskPipeClient {
public:
    using Json = boardlink::protocol::Json;
    using ResultCode = boardlink::protocol::ResultCode;

    // How long a registration or request waits for the daemon: above the
    // longest bounded board call (a 30 s tone) plus the 20 s the board lock
    // may be held by another process.
    static constexpr std::chrono::milliseconds kReplyWait{60000};
    static std::chrono::milliseconds ReplyWait();
    // Tests wait less; a zero or negative value restores kReplyWait.
    static void SetReplyWaitForTesting(std::chrono::milliseconds wait);

    // The log, its level, and the process's queues. Throws when another
    // client lives in this process (the queue names are per process).
    TeskPipeClient();
    // The same over another transport (tests).
    explicit TeskPipeClient(std::unique_ptr<boardlink::client::Transport> transport);
    // The dispose message, then the queues closed and removed.
    ~TeskPipeClient();
    TeskPipeClient(const TeskPipeClient&) = delete;
    TeskPipeClient& operator=(const TeskPipeClient&) = delete;

    // --- core
    // Registers the process: the registration reply's result, 0 when none
    // came, -65535 when the process id could not be posted, -65534 (0 for
    // other causes) when a queue of this process could not be made for
    // lack of queue descriptors or memory. *ready becomes true on 1 only.
    int IsBridgeServiceReady(bool* ready);
    static int GetLogConfigFromConfigFile();
    void SetGlobalLogLevel(int level);
    void CreateMessageQueue();
    bool SendPidToService(const timespec& deadline);
    Json GenerateReuqestMessage(std::string category, Json param);
    // One round trip: the reply that carries the request's "trans_id",
    // other messages skipped; null on any failure.
    // extraWait lengthens the wait for an operation the daemon answers only
    // after a wait of its own (a USB power refresh).
    Json SendRequest(Json request, std::chrono::milliseconds extraWait = std::chrono::milliseconds::zero());
    bool SendMessageToService(const std::string& text, unsigned int priority, const timespec& deadline);
    bool ReadMessageFromService(std::string& text, const timespec& deadline);

    // The errno of the queue creation that failed, 0 when both were made.
    int QueueCreationError() const { return creationError_; }

    // Why the last request sent got no answer (the wait's errno: ETIMEDOUT,
    // ESRCH when boardlinkd stopped), 0 when it was answered or nothing was
    // sent since ForgetLastRequest. A result of 0 alone does not tell a
    // board's failure from a missing answer.
    int LastRequestUnanswered() const { return unanswered_; }
    void ForgetLastRequest() { unanswered_ = 0; }

    // --- beep, board strings and display (ops/beep_ops.cpp)
    int Beep(unsigned int frequency, unsigned int duration);
    int HwmBoardStrGetData(int id, char* buffer, unsigned int* length);
    int DisplayBackLightGetEnable(unsigned int display, unsigned int* enable);
    int DisplayBackLightSetEnable(unsigned int display, unsigned int enable);
    int DisplayGetBrightness(unsigned int display, unsigned int* brightness);
    int DisplaySetBrightness(unsigned int display, unsigned int brightness);

    // --- board information (ops/boardinfo_ops.cpp)
    // Sensor ids: temperature 1..21, fan 1..6, voltage 1..15 (else -1, nothing
    // sent). A null output gives -1 with nothing sent. The readings return 1
    // or 0; the group lengths are in/out (capacities in, reported sizes out).
    bool IsModelSupported();
    int HwmGetTemperature(int id, float* value);
    int HwmGetFanSpeed(int id, int* value);
    int HwmGetVoltage(int id, float* value);
    int HwmGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int HwmGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                        unsigned int* nameLength);
    int HwmGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    int GetDeviceProductInfo(int* product);
    int GetGpioPinType(int* pinType);

    // --- power schedule (ops/schedule_ops.cpp)
    // Types 1..4; an argument out of range or a null output gives -1 with
    // nothing sent. 1 success, -1 and -2 as boardlinkd answered, else 0.
    int GetDevicePowerSchedule(int type, int* freq, int* date, int* weekday, int* hour, int* minute, int* second);
    int SetDevicePowerSchedule(int type, int freq, int date, int weekday, int hour, int minute, int second,
                               bool startWhenAvailable);
    int SetDevicePowerScheduleFullWeek(int type, bool switchOn, int mondayHour, int mondayMinute, int tuesdayHour,
                                       int tuesdayMinute, int wednesdayHour, int wednesdayMinute, int thursdayHour,
                                       int thursdayMinute, int fridayHour, int fridayMinute, int saturdayHour,
                                       int saturdayMinute, int sundayHour, int sundayMinute, bool startWhenAvailable);
    int GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* mondayHour, int* mondayMinute,
                                       int* tuesdayHour, int* tuesdayMinute, int* wednesdayHour,
                                       int* wednesdayMinute, int* thursdayHour, int* thursdayMinute, int* fridayHour,
                                       int* fridayMinute, int* saturdayHour, int* saturdayMinute, int* sundayHour,
                                       int* sundayMinute);

    // --- fan control (ops/fancontrol_ops.cpp)
    // Fans 0..fanCount_-1 and curves of curveStepsFirst_ or curveStepsSecond_
    // points, else -2 with nothing sent; null curve arrays give 0 and a null
    // output -1, nothing sent. 1 for result 1, else 0; GetFunctionSupport
    // returns the result as it came. Outputs are written only from a whole
    // reply: one with result 1 but without its curve gives 0.
    int GetFunctionSupport(int funType, bool* support);
    int SetFanControlNormalMode();
    int SetFanControlFanModeWithNsmf(int fanModeId);
    int SetFanControlManualModeByFan(unsigned int fanId, unsigned int temp1, unsigned int temp2, unsigned int temp3,
                                     unsigned int temp4, unsigned int fdrpm1, unsigned int fdrpm2,
                                     unsigned int fdrpm3, unsigned int fdrpm4);
    int SetFanControlManualByFanStep(unsigned int fanId, unsigned int stepCount, unsigned int* temperatures,
                                     unsigned int* setpoints);
    int GetFanControlFanDataByFan(unsigned int fanId, unsigned int* temp1, unsigned int* temp2, unsigned int* temp3,
                                  unsigned int* temp4, unsigned int* fdrpm1, unsigned int* fdrpm2,
                                  unsigned int* fdrpm3, unsigned int* fdrpm4);
    int GetFanControlFanDataByFanStep(unsigned int fanId, unsigned int stepCount, unsigned int* temperatures,
                                      unsigned int* setpoints);
    // Not exported; boardlinkd serves no "nsmfdata" and answers 0.
    int GetFanControlNsmfData(unsigned int* sysTemp1, unsigned int* sysTemp2, unsigned int* sysTemp3,
                              unsigned int* sysTemp4, unsigned int* sysFdrpm1, unsigned int* sysFdrpm2,
                              unsigned int* sysFdrpm3, unsigned int* sysFdrpm4, unsigned int* cpuTemp1,
                              unsigned int* cpuTemp2, unsigned int* cpuTemp3, unsigned int* cpuTemp4,
                              unsigned int* cpuFdrpm1, unsigned int* cpuFdrpm2, unsigned int* cpuFdrpm3,
                              unsigned int* cpuFdrpm4);
    int GetFanControlNsmfDataByFan(unsigned int fanId, unsigned int* temp1, unsigned int* temp2, unsigned int* temp3,
                                   unsigned int* temp4, unsigned int* fdrpm1, unsigned int* fdrpm2,
                                   unsigned int* fdrpm3, unsigned int* fdrpm4);
    int GetFanControlNsmfDataByFanStep(unsigned int fanId, unsigned int modeId, unsigned int stepCount,
                                       unsigned int* temperatures, unsigned int* setpoints);
    int GetFanControlCapability(int* version, int* step, int* modeList, int* manualMap);
    int GetFanControlFanMode(int* mode);
    int SetFanControlFanMode(int mode);
    int GetFanControlFanSupport(unsigned int fanId, bool* support);

    // --- watchdog (ops/wdt_ops.cpp)
    // No argument checks but a null output (-1, nothing sent). 1 for result
    // 1; otherwise -2 from DisableWatchdogTimer, SetWatchdogTimerValue and
    // GetWatchdogTimerValue, 0 from the others.
    int GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset);
    int DisableWatchdogTimer();
    int SetWatchdogTimerValue(int timer);
    int GetWatchdogTimerValue(unsigned int* timer);
    int WDogStart(bool service, int delay, int clear, int reset);
    int WDogStop();
    int WDogClearTimer();
    int WDogGetWdtServiceStatus(bool* running);
    int GetWdtConfigData(int* switchValue, int* delay, int* reset, int* clear);

    // --- GPIO (ops/gpio_ops.cpp)
    // Ids: single pins 0..23, 48..55, 64..71 and the bank 0x10000. The forms
    // without a mask check the id, those with one the mask (0 or 1 for a
    // pin, up to groupMaskLimit_ for the bank) and, to set, the value (a
    // pin's direction or level 0 or 1, a bank's up to groupMaskLimit_); a
    // failed check or a null output gives -1 with nothing sent. 1 for result
    // 1, else 0; outputs are written only on 1.
    int GPIOGetDirection(unsigned int id, unsigned int bitMask, unsigned int* direction);
    int GPIOGetDirection(unsigned int id, unsigned int* direction);
    int GPIOSetDirection(unsigned int id, unsigned int bitMask, unsigned int direction);
    int GPIOSetDirection(unsigned int id, unsigned int direction);
    int GPIOGetLevel(unsigned int id, unsigned int bitMask, unsigned int* level);
    int GPIOGetLevel(unsigned int id, unsigned int* level);
    int GPIOSetLevel(unsigned int id, unsigned int bitMask, unsigned int level);
    int GPIOSetLevel(unsigned int id, unsigned int level);
    int GPIOQueryId(unsigned int id, unsigned int* inputs, unsigned int* outputs);
    int GPIOExportSysNode();

    // --- I2C (ops/i2c_ops.cpp)
    // A transfer is refused with -1, nothing sent, when a count is not 0
    // and its buffer is null, when both counts are 0, and when the write
    // count is above protocol::kMaxI2cWriteCount (the request would not fit
    // one message); I2CGetBusCap with a null output likewise. The result
    // comes back as boardlinkd answered (0 without an answer); outputs only
    // on 1, never more than readCount bytes.
    int I2CGetBusCap(int bus, unsigned int* maxBlockLength);
    int I2CProbeDevice(int bus, unsigned int address);
    int I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                  unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer);
    int I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                     unsigned int readCount, unsigned char* readBuffer);

    // --- USB power (ops/usbpower_ops.cpp)
    // Switches 0..9, else -2; any other argument fault (a null pointer, a
    // negative interval or size, a bit field above usbGroupLimit_, an empty
    // port name or one that is not UTF-8) -1; nothing is sent then. 1 for
    // result 1, else 0; outputs only on 1. A refresh waits for its answer
    // the interval longer.
    int GetUsbPowerStatusBySingle(int switchNr, bool* isEnable);
    int GetUsbPowerStatusByGroup(unsigned int* switchByte);
    int GetUsbPowerSWSupport(unsigned int* support);
    int SetUsbPowerBySingle(int switchNr, bool enable);
    int SetUsbPowerByGroup(unsigned int switchByte);
    int RefreshUsbPowerBySingle(int switchNr, int interval);
    int RefreshUsbPowerByGroup(unsigned int switchByte, int interval);
    // The comma-separated names, zero-terminated, never more than
    // bufferSize bytes written.
    int GetUsbPowerAvailableUsbPort(int switchNr, char* nameList, int bufferSize);
    int GetUsbPowerCorrespondingSwitch(char* usbPortName, int* switchNr);

private:
    // Steps 3 and 4 of a request method: the request of this category with
    // this "param", logged as "send <category> request ...", sent, and its
    // reply (null on failure).
    Json Request(const char* category, Json param,
                 std::chrono::milliseconds extraWait = std::chrono::milliseconds::zero());
    // The reply's "param" "result"; false when the reply has none.
    static bool ResultOf(const Json& reply, int* result);
    // The reply's "param" object (null when absent).
    static const Json& ParamOf(const Json& reply);
    // The three sensor-list requests (ops/boardinfo_ops.cpp).
    int GroupRequest(const char* func, const char* type, char* idList, char* nameList, unsigned int* idLength,
                     unsigned int* nameLength);

    int unanswered_ = 0;

    // Checks of the GPIO, fan and USB families.
    const int singlePinDirectionFirst_ = 1;
    const int singlePinDirectionSecond_ = 0;
    const int singlePinLevelFirst_ = 0;
    const int singlePinLevelSecond_ = 1;
    const int groupMaskLimit_ = 0xFFFFFF;
    const int fanCount_ = 5;
    const int curveStepsFirst_ = 4;
    const int curveStepsSecond_ = 8;

    std::shared_ptr<spdlog::logger> logger_;
    int pid_ = 0;
    std::unique_ptr<boardlink::client::Transport> transport_;
    int creationError_ = 0;

    const int usbGroupLimit_ = 1023;
};
