// The board operations boardctld uses, as the board manager offers them.
// Results are the manager's: 1 success, 0 failure, -1 invalid argument,
// -2 board, feature or id not supported. The daemon runs them on its
// TeskCHwIoManager (manager_board.h); tests run them on a fake.
#pragma once

namespace boardctl {

// GPIO pin types as GetGpioPinType reports them.
inline constexpr int kGpioPinTypeDefault = 0;
inline constexpr int kGpioPinTypeDio = 1;
inline constexpr int kGpioPinTypeDio16 = 2;

// The whole GPIO bank as one id.
inline constexpr unsigned int kGpioBankId = 0x10000;

// FunctionSupportType code of the extended I/O bank.
inline constexpr int kFunctionExtendedIo = 9;

class ControlBoard {
public:
    virtual ~ControlBoard() = default;

    // Watchdog
    virtual int GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) = 0;
    virtual int SetWatchdogTimerValue(int seconds) = 0;
    virtual int WDogClearTimer() = 0;

    // GPIO
    virtual int GPIOExportSysNode() = 0;
    virtual int GetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable) = 0;
    virtual int SetGpioNvramData(int directions, int levels) = 0;
    virtual int GetFunctionSupport(int funType, bool* supported) = 0;
    virtual int GetGpioPinType(int* pinType) = 0;
    virtual int GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* directions) = 0;
    virtual int GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int directions) = 0;
    virtual int GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int levels) = 0;

    // Fans
    virtual int GetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap) = 0;
    virtual int GetFanControlFanMode(int* mode) = 0;
    virtual int GetFanControlFanSupport(unsigned int fan, bool* supported) = 0;
    virtual int GetFanControlFanDataByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                              unsigned int* setpoints) = 0;
    virtual int SetFanControlFanMode2Sio(int mode) = 0;
    virtual int SetFanControlData2SioByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                               unsigned int* setpoints) = 0;

    // Power schedule
    virtual int GetDevicePowerSchedule(int type, int* freq, int* date, int* weekday, int* hour, int* minute,
                                       int* second) = 0;
    virtual int UpdateBootUpFullWeek() = 0;
};

}  // namespace boardctl
