// boardctld's board work: the watchdog clear timer, the restore of the stored
// watchdog, GPIO, fan and boot-up settings, the fan cache, the GPIO save to
// NVRAM and the command words that run them. Every board access goes
// through ControlBoard; every result other than 1 counts as failure.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "control_board.h"
#include "control_log.h"
#include "event_loop.h"

namespace boardctl {

// The fan mode and manual curves last read from the board, restored on
// start and resume. Points 4 to 7 are used only by 8-point curves.
struct FanDataSetting {
    static constexpr int kFans = 5;
    static constexpr int kPoints = 8;
    struct Fan {
        unsigned int temperatures[kPoints] = {};
        unsigned int setpoints[kPoints] = {};
    };
    int mode = -1;  // FAN_MODE; -1 = never read
    Fan fan[kFans];
};

class ControlService {
public:
    // The clear timer joins `loop`; its expiries come back through
    // handleClearTimer(), which may run on another thread than the command
    // words (boardctld clears on a thread of its own).
    ControlService(ControlBoard& board, ControlLog& log, EventLoop& loop);
    ~ControlService();
    ControlService(const ControlService&) = delete;
    ControlService& operator=(const ControlService&) = delete;

    // One command word (the received text as it stands).
    void processMessage(const std::string& text);

    // The start sequence: the watchdog restored first, then GPIO export, fan
    // cache, boot-up update, GPIO save and the other settings restored.
    void startUp();
    // Before the daemon ends: GPIO save, clear timer stopped ("WDTTimer stop").
    void shutDown();

    // Arms the clear timer with the delay and clear times read last and sets
    // the watchdog's timeout; false (nothing touched) for times out of range.
    bool startWDTTimer();
    bool stopWDTTimer();
    // The watchdog, then restoreOthers() (GPIO, fans, boot-up).
    bool restoreSettings();
    bool restoreWatchdog();
    bool restoreOthers();
    bool restoreGpioSettings(int directions, int levels);
    bool updateFanControlSetting();
    // Run after each firmware read of updateFanControlSetting (each waits
    // for the operations queued before it): the daemon empties its command
    // queue there, so the read's waits never fill it.
    void setBetweenReads(std::function<void()> fn) { betweenReads_ = std::move(fn); }
    bool UpdateBootUpSetting();
    int SaveGpioNvramData();

    // The loop reported `fd`: true when it was the clear timer (handled).
    // A timer stopped or replaced meanwhile is not cleared for: a stop
    // waits for a clear under way, and no clear starts after it.
    bool handleClearTimer(int fd);

    int clearTimerFd() const {
        std::lock_guard<std::mutex> hold(clearMutex_);
        return clearTimer_;
    }
    int delayTime() const { return delayTime_; }
    int clearTime() const { return clearTime_; }
    int resetTime() const { return resetTime_; }
    const FanDataSetting& fanDataSetting() const { return fans_; }

private:
    void wdtStartCommand();
    void gpioRestoreCommand();

    ControlBoard& board_;
    ControlLog& log_;
    EventLoop& loop_;
    // Keeps the timer's start and stop apart from a clear on the clearing
    // thread: a keep-alive after the stop could start a watchdog again. Not
    // held through a clear's board call: the clearing thread took it back
    // for the expiries that came while the clear waited, ahead of a waiting
    // stop, clear after clear.
    mutable std::mutex clearMutex_;
    std::condition_variable clearEnded_;
    bool clearing_ = false;  // a clear of clearTimer_ is under way
    int clearTimer_ = -1;
    int clearTime_ = 30;  // seconds
    int resetTime_ = 60;
    int delayTime_ = 0;
    FanDataSetting fans_;
    std::function<void()> betweenReads_;
};

}  // namespace boardctl
