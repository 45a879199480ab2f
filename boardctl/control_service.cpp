#include "control_service.h"

#include <cstdint>

#include "Timer.h"
#include "platform/host.h"

namespace boardctl {
namespace {

constexpr unsigned int kBankMask = 0xFF;
constexpr unsigned int kExtendedBankMask = 0xFFFFFF;
// The watchdog's timeout range, and how much earlier than it a keep-alive
// must come: the limits the watchdog start stores under.
constexpr int kMaxResetSeconds = 255;
constexpr int kClearMarginSeconds = 5;

// Points a curve of `step` points uses: 0 to 3, and 4 to 7 for 8 points.
int pointsOf(int step) { return step == FanDataSetting::kPoints ? FanDataSetting::kPoints : 4; }

}  // namespace

ControlService::ControlService(ControlBoard& board, ControlLog& log, EventLoop& loop)
    : board_(board), log_(log), loop_(loop) {}

ControlService::~ControlService() {
    std::lock_guard<std::mutex> hold(clearMutex_);
    if (clearTimer_ >= 0) destroy_timer(&clearTimer_);
}

void ControlService::processMessage(const std::string& text) {
    if (text == "GPIO_RESTORE_SETTINGS") {
        gpioRestoreCommand();
    } else if (text == "WDT_START") {
        wdtStartCommand();
    } else if (text == "WDT_STOP") {
        // The hardware watchdog is left alone: whoever stopped the automatic
        // clear has already stopped it.
        if (stopWDTTimer()) log_.debug("WDT stop");
    } else if (text == "FANSETTING_UPDATE") {
        if (updateFanControlSetting()) log_.debug("FAN UPDATE SETTING");
    } else if (text == "SUSPEND") {
        SaveGpioNvramData();
    } else if (text == "RESUME") {
        restoreSettings();
        SaveGpioNvramData();
    } else if (text == "BOOTUP_UPDATE") {
        if (UpdateBootUpSetting()) log_.debug("POWER SCHEDULE FULL WEEK SETTING");
    } else {
        log_.error("processMessage NOT_IMPLEMENTED %s", printable(text).c_str());
    }
}

void ControlService::wdtStartCommand() {
    int switchOn = 0;
    if (board_.GetWdtConfigData(&switchOn, &delayTime_, &resetTime_, &clearTime_) != 1) return;
    if (switchOn <= 0) {
        log_.debug("WDT's switch is off.");
        return;
    }
    log_.debug("WDT's switch is on.");
    if (startWDTTimer())
        log_.debug("WDT start");
    else
        log_.error("WDT Error");
}

void ControlService::gpioRestoreCommand() {
    int switchOn = 0, directions = -1, levels = -1, disable = -1;
    if (board_.GetGpioConfigData(&switchOn, &directions, &levels, &disable) != 1) return;
    if (disable > 0) {
        log_.debug("GPIO's Disable is on , skip restore");
    } else if (switchOn > 0) {
        log_.debug("GPIO's switch is on.");
        if (restoreGpioSettings(directions, levels))
            log_.debug("Restore GPIO done");
        else
            log_.debug("Restore GPIO Error");
    } else {
        log_.debug("GPIO's switch is off.");
    }
}

void ControlService::startUp() {
    // The watchdog first: a stop left it running, and what follows waits
    // for other processes' firmware operations.
    restoreWatchdog();
    board_.GPIOExportSysNode();  // restores the stored pins itself; nothing to check
    updateFanControlSetting();
    UpdateBootUpSetting();
    SaveGpioNvramData();
    restoreOthers();
}

void ControlService::shutDown() {
    SaveGpioNvramData();
    stopWDTTimer();
    log_.debug("WDTTimer stop");
}

bool ControlService::startWDTTimer() {
    // Stored times the start would never have stored (-1 where one is not
    // set): a delay or clear time cast to unsigned would arm the timer for
    // ages or once only, and the watchdog would run out uncleared. A timer
    // already running stays and keeps clearing.
    if (delayTime_ < 0 || resetTime_ < 1 || resetTime_ > kMaxResetSeconds || clearTime_ < 1 ||
        clearTime_ > resetTime_ - kClearMarginSeconds)
        return false;
    {
        std::lock_guard<std::mutex> hold(clearMutex_);
        if (clearTimer_ >= 0) destroy_timer(&clearTimer_);
        log_.debug("WDT_Timer created delay %d, clear %d", delayTime_, clearTime_);
        int timer = -1;
        if (!create_timer(static_cast<unsigned int>(delayTime_), static_cast<unsigned int>(clearTime_), &timer) ||
            !loop_.add(timer)) {
            log_.error("epoll_ctl error");
            if (timer >= 0) destroy_timer(&timer);
            return false;
        }
        clearTimer_ = timer;
    }
    // Outside the timer's mutex: this waits for the board lock at the loop
    // thread's priority, and a clear waiting for the mutex would wait with it.
    log_.debug("WDT_START created");
    log_.debug("WDT's set reset timer %d", resetTime_);
    board_.SetWatchdogTimerValue(resetTime_);
    return true;
}

bool ControlService::stopWDTTimer() {
    std::unique_lock<std::mutex> hold(clearMutex_);
    // Gone first: its expiries, piled up while a clear waited for the board,
    // start no clear ahead of this stop.
    if (clearTimer_ >= 0) destroy_timer(&clearTimer_);
    clearEnded_.wait(hold, [this] { return !clearing_; });
    return clearTimer_ == -1;
}

bool ControlService::handleClearTimer(int fd) {
    {
        std::lock_guard<std::mutex> hold(clearMutex_);
        if (clearTimer_ < 0 || fd != clearTimer_) return false;
        // Expiries that piled up while the daemon was busy need one keep-alive.
        uint64_t expiries = 0;
        platform::host().read(fd, &expiries, sizeof expiries);
        clearing_ = true;
    }
    log_.debug("WDT trigger");
    if (board_.WDogClearTimer() == 1) log_.debug("WDT ClearTimer done");
    {
        std::lock_guard<std::mutex> hold(clearMutex_);
        clearing_ = false;
    }
    clearEnded_.notify_all();
    return true;
}

bool ControlService::restoreSettings() {
    log_.debug("restoreSettings");
    const bool watchdogOk = restoreWatchdog();
    return restoreOthers() && watchdogOk;
}

bool ControlService::restoreWatchdog() {
    bool watchdogOk = false;
    int wdtSwitch = 0;
    if (board_.GetWdtConfigData(&wdtSwitch, &delayTime_, &resetTime_, &clearTime_) == 1) {
        if (wdtSwitch < 1) {
            // A running timer is left as it is.
            log_.debug("WDT's switch is off.");
            watchdogOk = true;
        } else {
            log_.debug("WDT's switch is on.");
            if (startWDTTimer()) {
                log_.debug("WDT start");
                watchdogOk = true;
            } else {
                log_.error("WDT Error");
            }
        }
    }
    return watchdogOk;
}

bool ControlService::restoreOthers() {
    bool gpioOk = false;
    int gpioSwitch = 0, directions = -1, levels = -1, disable = -1;
    if (board_.GetGpioConfigData(&gpioSwitch, &directions, &levels, &disable) == 1) {
        if (disable >= 1) {
            log_.debug("GPIO's Disable is on , skip restore");
        } else if (gpioSwitch < 1) {
            log_.debug("GPIO's switch is off.");
        } else {
            log_.debug("GPIO's switch is on.");
            restoreGpioSettings(directions, levels);
            log_.debug("Restore GPIO done");
        }
        gpioOk = true;
    }

    bool fansOk = false;
    int version = 0, step = 0, modeList = 0, manualMap = 0;
    if (board_.GetFanControlCapability(&version, &step, &modeList, &manualMap) != 1) return false;
    // A never-read cache (mode -1) is refused here and writes no curve.
    if (board_.SetFanControlFanMode2Sio(fans_.mode) == 1) {
        if (fans_.mode >= 1 && fans_.mode <= 4) {
            for (unsigned int fan = 0; fan < FanDataSetting::kFans; ++fan) {
                bool supported = false;
                if (board_.GetFanControlFanSupport(fan, &supported) != 1 || !supported) continue;
                unsigned int temperatures[FanDataSetting::kPoints] = {};
                unsigned int setpoints[FanDataSetting::kPoints] = {};
                for (int i = 0; i < pointsOf(step); ++i) {
                    temperatures[i] = fans_.fan[fan].temperatures[i];
                    setpoints[i] = fans_.fan[fan].setpoints[i];
                }
                int written = board_.SetFanControlData2SioByFanStep(fan, static_cast<unsigned int>(step), temperatures,
                                                                    setpoints);
                log_.debug("Restore FanSetting fanid: %d", fan);
                if (written != 1) {
                    log_.error("Restore FanSetting: Failed");
                    return false;
                }
            }
        }
        fansOk = true;
    }

    bool bootOk = UpdateBootUpSetting();
    return gpioOk && fansOk && bootOk;
}

bool ControlService::restoreGpioSettings(int directions, int levels) {
    log_.debug("RestoreGpioSettings(directions=%d, levels=%d)", directions, levels);
    bool extended = false;
    if (board_.GetFunctionSupport(kFunctionExtendedIo, &extended) != 1) extended = false;
    log_.debug("restoreGpioSettings isExtGpioSuppot = %d", extended ? 1 : 0);
    const unsigned int mask = extended ? kExtendedBankMask : kBankMask;
    int pinType = 0;
    board_.GetGpioPinType(&pinType);
    log_.debug("restoreGpioSettings pinType = %d", pinType);

    if (pinType == kGpioPinTypeDefault) {
        if (directions >= 0) {
            unsigned int current = 0;
            const auto wanted = static_cast<unsigned int>(directions);
            if (board_.GPIOGetDirection(kGpioBankId, mask, &current) != 1) {
                log_.debug("restoreGpioSettings GPIOGetDirection failed (GPIO_PIN_TYPE_DEFAULT).");
            } else if (current != wanted) {
                // Only the pins whose direction differs are switched.
                if (board_.GPIOSetDirection(kGpioBankId, current ^ wanted, wanted) == 1)
                    log_.debug("restoreGpioSettings GPIOSetDirection is successful (GPIO_PIN_TYPE_DEFAULT).");
                else
                    log_.debug("restoreGpioSettings GPIOSetDirection failed (GPIO_PIN_TYPE_DEFAULT).");
            }
        }
        if (levels >= 0) {
            if (board_.GPIOSetLevel(kGpioBankId, mask, static_cast<unsigned int>(levels)) == 1)
                log_.debug("restoreGpioSettings GPIOSetLevel is successful (GPIO_PIN_TYPE_DEFAULT).");
            else
                log_.debug("restoreGpioSettings GPIOSetLevel failed (GPIO_PIN_TYPE_DEFAULT).");
        }
        return true;
    }

    // DIO pins have fixed directions: only their levels are restored. The
    // manager takes bank level writes on DIO boards only with a mask as wide
    // as their output pins (0xF, 0xFF for DIO16); the bank mask above would
    // have every such restore refused.
    if (levels >= 0) {
        const unsigned int dioMask = pinType == kGpioPinTypeDio ? 0xFu : 0xFFu;
        unsigned int value = static_cast<unsigned int>(levels) & dioMask;
        if (board_.GPIOSetLevel(kGpioBankId, dioMask, value) == 1)
            log_.debug("restoreGpioSettings GPIOSetLevel is successful (GPIO_PIN_TYPE_DIO/DIO16).");
        else
            log_.debug("restoreGpioSettings GPIOSetLevel failed (GPIO_PIN_TYPE_DIO/DIO16).");
    }
    return true;
}

bool ControlService::updateFanControlSetting() {
    auto between = [this] {
        if (betweenReads_) betweenReads_();
    };
    int version = 0, step = 0, modeList = 0, manualMap = 0;
    const int capability = board_.GetFanControlCapability(&version, &step, &modeList, &manualMap);
    between();
    if (capability != 1) return false;
    int mode = fans_.mode;
    const int modeRead = board_.GetFanControlFanMode(&mode);
    between();
    if (modeRead != 1) return true;
    fans_.mode = mode;
    if (fans_.mode < 1 || fans_.mode > 4) return true;
    for (unsigned int fan = 0; fan < FanDataSetting::kFans; ++fan) {
        bool supported = false;
        if (board_.GetFanControlFanSupport(fan, &supported) != 1 || !supported) continue;
        unsigned int temperatures[FanDataSetting::kPoints] = {};
        unsigned int setpoints[FanDataSetting::kPoints] = {};
        int read = board_.GetFanControlFanDataByFanStep(fan, static_cast<unsigned int>(step), temperatures, setpoints);
        between();
        if (read == 1) {
            for (int i = 0; i < pointsOf(step); ++i) {
                fans_.fan[fan].temperatures[i] = temperatures[i];
                fans_.fan[fan].setpoints[i] = setpoints[i];
            }
        }
        log_.debug("UpdateFanControlSetting-GetFanControlFanDataByFan: %d", read);
        if (read != 1) log_.error("UpdateFanControlSetting-GetFanControlFanDataByFan: Failed");
    }
    return true;
}

bool ControlService::UpdateBootUpSetting() {
    int freq = 0, date = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    bool ok = board_.GetDevicePowerSchedule(1, &freq, &date, &weekday, &hour, &minute, &second) == 1 &&
              board_.UpdateBootUpFullWeek() == 1;
    if (ok)
        log_.debug("BOOTUP_UPDATE-UpdateBootUpFullWeek is Successfull.");
    else
        log_.debug("BOOTUP_UPDATE-UpdateBootUpFullWeek is Failed.");
    return ok;
}

int ControlService::SaveGpioNvramData() {
    log_.debug("SaveGpioNvramData()");
    int switchOn = 0, directions = -1, levels = -1, disable = -1;
    if (board_.GetGpioConfigData(&switchOn, &directions, &levels, &disable) != 1) return 0;
    if (disable >= 1) {
        log_.debug("GPIO's Disable is on , skip restore");
        return 1;
    }
    if (switchOn < 1) {
        log_.debug("GPIO's switch is off.");
        return 1;
    }
    log_.debug("GPIO's switch is on.");
    if (board_.SetGpioNvramData(directions, levels) == 1) {
        log_.debug("Save GPIO Nvram Success.");
        return 1;
    }
    log_.debug("Save GPIO Nvram failed.");
    return 0;
}

}  // namespace boardctl
