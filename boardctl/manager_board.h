// The daemon's ControlBoard and ControlLog: its TeskCHwIoManager and the
// manager's logger.
#pragma once

#include "boardmgr/hw_io_manager.h"
#include "control_board.h"
#include "control_log.h"

namespace boardctl {

// Forwards each call to the manager and hands its result back unchanged, so ControlService's test
// for 1 applies to the manager's own codes. ControlService knows only the ControlBoard interface,
// which lets its tests put a mock in this place.
class ManagerBoard final : public ControlBoard {
public:
    // The manager is held by reference, not owned: it must outlive this object.
    explicit ManagerBoard(TeskCHwIoManager& manager) : m_(manager) {}

    // All four outputs are int pointers, so the compiler would not notice two of them swapped;
    // keep the order switch, delay, reset, clear.
    int GetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) override {
        return m_.GetWdtConfigData(switchOn, delayTime, resetTime, clearTime);
    }
    int SetWatchdogTimerValue(int seconds) override { return m_.SetWatchdogTimerValue(seconds); }
    int WDogClearTimer() override { return m_.WDogClearTimer(); }

    int GPIOExportSysNode() override { return m_.GPIOExportSysNode(); }
    int GetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable) override {
        return m_.GetGpioConfigData(switchOn, directions, levels, storeDisable);
    }
    int SetGpioNvramData(int directions, int levels) override { return m_.SetGpioNvramData(directions, levels); }
    int GetFunctionSupport(int funType, bool* supported) override { return m_.GetFunctionSupport(funType, supported); }
    int GetGpioPinType(int* pinType) override { return m_.GetGpioPinType(pinType); }
    int GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* directions) override {
        return m_.GPIOGetDirection(id, mask, directions);
    }
    int GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int directions) override {
        return m_.GPIOSetDirection(id, mask, directions);
    }
    int GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int levels) override {
        return m_.GPIOSetLevel(id, mask, levels);
    }

    int GetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap) override {
        return m_.GetFanControlCapability(modeVersion, stepCount, modeListBitmap, manualBitmap);
    }
    int GetFanControlFanMode(int* mode) override { return m_.GetFanControlFanMode(mode); }
    int GetFanControlFanSupport(unsigned int fan, bool* supported) override {
        return m_.GetFanControlFanSupport(fan, supported);
    }
    // The pointers carry no length. ControlService passes arrays of 8 entries whatever stepCount
    // is, and copies 4 or 8 of them into its cache.
    int GetFanControlFanDataByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                      unsigned int* setpoints) override {
        return m_.GetFanControlFanDataByFanStep(fan, stepCount, temperatures, setpoints);
    }
    int SetFanControlFanMode2Sio(int mode) override { return m_.SetFanControlFanMode2Sio(mode); }
    // The curve pointers are not const; ControlService hands in local copies, so a write through
    // them would not reach its fan cache.
    int SetFanControlData2SioByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                       unsigned int* setpoints) override {
        return m_.SetFanControlData2SioByFanStep(fan, stepCount, temperatures, setpoints);
    }

    int GetDevicePowerSchedule(int type, int* freq, int* date, int* weekday, int* hour, int* minute,
                               int* second) override {
        return m_.GetDevicePowerSchedule(type, freq, date, weekday, hour, minute, second);
    }
    int UpdateBootUpFullWeek() override { return m_.UpdateBootUpFullWeek(); }

private:
    TeskCHwIoManager& m_;
};

// ControlService compares and passes its own constants, never the manager's. A value that drifted
// apart would still run but choose wrongly: with another DIO number, restoreGpioSettings would
// write levels with mask 0xFF instead of 0xF. These checks turn that into a build error.
static_assert(kGpioPinTypeDefault == TeskCHwIoManager::GPIO_PIN_TYPE_DEFAULT);
static_assert(kGpioPinTypeDio == TeskCHwIoManager::GPIO_PIN_TYPE_DIO);
static_assert(kGpioPinTypeDio16 == TeskCHwIoManager::GPIO_PIN_TYPE_DIO16);
static_assert(kGpioBankId == TeskCHwIoManager::GPIO_BANK_ID);

// Lines go out as text ("%s"): a received word is never a format.
class LoggerLog final : public ControlLog {
public:
    explicit LoggerLog(TeskCHwIoManager::Logger& logger) : logger_(logger) {}
    // "%s" stops at the first zero byte. An unknown command word has its zero bytes turned into
    // the visible text \x00 before it gets here, so its line is not cut short.
    void debugLine(const std::string& text) override { logger_.Debug("%s", text.c_str()); }
    void errorLine(const std::string& text) override { logger_.Error("%s", text.c_str()); }

private:
    TeskCHwIoManager::Logger& logger_;
};

}  // namespace boardctl
