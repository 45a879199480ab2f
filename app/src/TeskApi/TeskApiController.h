// panelapp's one road to the board: the process-wide facade over the EAPI
// library. Every board operation is refused (kNotReady, outputs untouched)
// unless the library initialised; otherwise the library's status comes back
// unchanged. The facade converts the watchdog times (seconds to
// milliseconds) and extended I2C commands, and turns the library's sensor
// group numbers into sensor ids and those into display names.
//
// It takes no lock: the library serves concurrent callers one at a time,
// and the tables are written only by the constructor.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "iTeskApiMgr.h"

namespace teskapi {

class TeskApiController : public QObject {
    Q_OBJECT
public:
    static constexpr uint32_t kSuccess = 0;
    static constexpr uint32_t kNotInitialised = 0xFFFFFFFFu;
    static constexpr uint32_t kInitialised = 0xFFFFFFFEu;
    // The library's general error: the answer while it is not initialised.
    static constexpr uint32_t kNotReady = 0xFFFFF0FFu;
    static constexpr uint32_t kUnsupported = 0xFFFFFCFFu;

    // The process's facade on libeapi.so.0, made (safely from any thread) on
    // the first call and kept until exit.
    static TeskApiController* getInst();

    // Tests only: the adapter the process's facade is made with, instead of
    // the library's. Takes effect only before the first getInst().
    using AdapterMaker = std::function<std::unique_ptr<iTeskApiMgr>()>;
    static void setAdapterMakerForTesting(AdapterMaker maker);

    // A facade on the library's adapter.
    explicit TeskApiController(QObject* parent = nullptr);
    // A facade on `adapter` (null: never ready), initialised here.
    explicit TeskApiController(std::unique_ptr<iTeskApiMgr> adapter, QObject* parent = nullptr);
    ~TeskApiController() override;
    TeskApiController(const TeskApiController&) = delete;
    TeskApiController& operator=(const TeskApiController&) = delete;

    bool initialised() const { return adapter_ && status_ == kInitialised; }

    // --- board operations (the library's status; kNotReady when not initialised)
    uint32_t GetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                          unsigned int* nameLength);
    uint32_t GetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                       unsigned int* nameLength);
    uint32_t GetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
    uint32_t EApiBoardGetValue(unsigned int id, unsigned int* value);
    uint32_t SystemBootSet(unsigned int kind, unsigned int mode, unsigned int date, unsigned int weekday,
                           unsigned int hour, unsigned int minute, unsigned int second);
    uint32_t SystemBootGet(unsigned int kind, unsigned int* mode, unsigned int* date, unsigned int* weekday,
                           unsigned int* hour, unsigned int* minute, unsigned int* second);
    uint32_t SystemBootSetFullWeek(unsigned int kind, bool weekly, int monHour, int monMinute, int tueHour,
                                   int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour,
                                   int friMinute, int satHour, int satMinute, int sunHour, int sunMinute);
    uint32_t SystemBootGetFullWeek(unsigned int kind, bool* weekly, int* monHour, int* monMinute, int* tueHour,
                                   int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                   int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                   int* sunMinute);
    uint32_t GpioGetDirectionCaps(unsigned int id, unsigned int* inputs, unsigned int* outputs);
    uint32_t GpioGetDirection(unsigned int id, unsigned int bitmask, unsigned int* direction);
    uint32_t GpioSetDirection(unsigned int id, unsigned int bitmask, unsigned int direction);
    uint32_t GpioGetLevel(unsigned int id, unsigned int bitmask, unsigned int* level);
    uint32_t GpioSetLevel(unsigned int id, unsigned int bitmask, unsigned int level);
    uint32_t GpioGetGpioPinType(int* type);
    uint32_t SetFanControlFanModeWithNsmf(int mode);
    // Duties in 0..255.
    uint32_t SetFanControlManualByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                          unsigned int* duties);
    uint32_t GetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                           unsigned int* duties);
    uint32_t GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* t1, unsigned int* t2, unsigned int* t3,
                                        unsigned int* t4, unsigned int* d1, unsigned int* d2, unsigned int* d3,
                                        unsigned int* d4);
    uint32_t GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                            unsigned int* temperatures, unsigned int* duties);
    uint32_t GetFanControlCapability(int* modeType, int* stepCount, int* modeList, int* manualMap);
    uint32_t GetFanControlFanMode(int* mode);
    uint32_t SetFanControlFanMode(int mode);
    uint32_t GetFanControlFanSupport(unsigned int fan, bool* supported);
    // Hertz and milliseconds.
    uint32_t SetBeep(unsigned int frequency, unsigned int duration);
    // Times in seconds. The library gets milliseconds and never an event
    // time-out; useService starts it through the board's watchdog service.
    uint32_t WDogStart(bool useService, int delay, int eventTimeout, int resetTimeout);
    uint32_t WDogStop();
    uint32_t WDogGetCap(unsigned int* maxDelay, unsigned int* maxEventTimeout, unsigned int* maxResetTimeout);
    uint32_t GetWdtValue(unsigned int* value);
    uint32_t GetWdtConfigData(int* switchOn, int* delay, int* reset, int* clear);
    uint32_t I2CGetBusCap(unsigned int bus, unsigned int* maxBlockLength);
    // Status 0: a device answered.
    uint32_t I2CProbeDevice(unsigned int bus, unsigned int address);
    // A command above 0xFF is sent as a two-byte (extended) command.
    uint32_t I2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                             unsigned int bufferLength, unsigned int byteCount);
    uint32_t I2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                              unsigned int byteCount);
    uint32_t GetUsbPowerSWSupport(unsigned int* mask);
    uint32_t GetUsbPowerStatusByGroup(unsigned int* mask);
    uint32_t GetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize);
    uint32_t SetUsbPowerBySingle(int port, bool on);
    // Product class 1, 2 or 3.
    uint32_t GetDeviceProductInfo(int* productClass);
    // function: 1 hardware monitor .. 10 buzzer (4 GPIO, 5 fan, 7 USB power).
    uint32_t GetFunctionSupport(bool* supported, int function);

    // --- lookups (never reach the library, work also when not initialised)
    // The sensor's display name: 0, or kUnsupported with `name` unchanged.
    uint32_t TransEApiIdToStr(unsigned int id, QString& name) const;
    // A group number of the library's lists to its sensor id; false (and
    // `id` unchanged) for a number the table does not hold.
    bool TransTemperatureGroupIdToEapiId(int group, unsigned int& id) const;
    bool TransFanSpeedGroupIdToEapiId(int group, unsigned int& id) const;
    bool TransVoltageGroupIdToEapiId(int group, unsigned int& id) const;

    // The I2C command as the library takes it.
    static unsigned int encodeI2CCommand(unsigned int command);

private:
    void fillTables();
    template <typename Call>
    uint32_t guarded(Call call) {
        if (!initialised()) return kNotReady;
        return call(*adapter_);
    }

    std::unique_ptr<iTeskApiMgr> adapter_;
    QHash<int, unsigned int> temperatureGroups_;
    QHash<int, unsigned int> fanGroups_;
    QHash<int, unsigned int> voltageGroups_;
    QHash<unsigned int, QString> temperatureNames_;
    QHash<unsigned int, QString> fanNames_;
    QHash<unsigned int, QString> voltageNames_;
    uint32_t status_ = kNotInitialised;
};

}  // namespace teskapi
