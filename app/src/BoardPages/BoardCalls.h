// The board operations the watchdog, USB power, I2C, buzzer and power
// schedule pages use, under the board API facade's names. The program
// passes the facade itself (facadeCalls()); tests pass a recording stand-in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace teskapi {
class TeskApiController;
}

namespace boardpages {

class BoardCalls {
public:
    virtual ~BoardCalls() = default;

    virtual uint32_t GetDeviceProductInfo(int* productClass) = 0;
    virtual uint32_t GetWdtConfigData(int* enabled, int* delay, int* timeout, int* extra) = 0;
    virtual uint32_t WDogStop() = 0;
    virtual uint32_t WDogStart(bool useService, int delay, int eventTimeout, int resetTimeout) = 0;

    virtual uint32_t GetUsbPowerSWSupport(unsigned int* mask) = 0;
    virtual uint32_t GetUsbPowerStatusByGroup(unsigned int* mask) = 0;
    virtual uint32_t GetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize) = 0;
    virtual uint32_t SetUsbPowerBySingle(int port, bool on) = 0;

    virtual uint32_t I2CProbeDevice(unsigned int bus, unsigned int address) = 0;
    virtual uint32_t I2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                                     unsigned int bufferLength, unsigned int byteCount) = 0;
    virtual uint32_t I2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                                      unsigned int byteCount) = 0;

    virtual uint32_t SetBeep(unsigned int frequency, unsigned int duration) = 0;

    // The power schedule: a kind's single entry (the page asks it only to
    // learn whether power-on scheduling works) and its full week, hour and
    // minute per day from Monday to Sunday.
    using WeekTimes = std::array<int, 14>;
    virtual uint32_t SystemBootGet(unsigned int kind, unsigned int* mode, unsigned int* date, unsigned int* weekday,
                                   unsigned int* hour, unsigned int* minute, unsigned int* second) = 0;
    virtual uint32_t SystemBootSetFullWeek(unsigned int kind, bool weekly, const WeekTimes& times) = 0;
    virtual uint32_t SystemBootGetFullWeek(unsigned int kind, bool* weekly, WeekTimes* times) = 0;
};

// The library's status words the pages tell apart.
inline constexpr uint32_t kStatusSuccess = 0;
inline constexpr uint32_t kStatusInvalidParameter = 0xFFFFFEFFu;
inline constexpr uint32_t kStatusDeviceNotFound = 0xFFFFFBFFu;
inline constexpr uint32_t kStatusDeviceTimeout = 0xFFFFFBFEu;
inline constexpr uint32_t kStatusNotReady = 0xFFFFF0FFu;

// The process's board: the facade of the program (defined beside it), or
// what a test put in its place (null: the facade again).
BoardCalls& facadeCalls();
void replaceFacadeCallsForTest(BoardCalls* calls);
// The same operations on another facade object.
std::unique_ptr<BoardCalls> callsOn(teskapi::TeskApiController& api);

}  // namespace boardpages
