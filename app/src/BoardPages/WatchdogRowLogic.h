// What the watchdog row shows and does, apart from its widgets: the
// initial row by product class, the switch and slider handlers, the
// service's answer and the restart of the board's own watchdog.
#pragma once

#include <functional>
#include <optional>

#include "BoardCalls.h"

namespace boardpages {

// How the row starts; unset fields keep the kit's defaults.
struct WdtRowSetup {
    std::optional<bool> switchVisible;
    std::optional<bool> sliderVisible;
    std::optional<std::pair<int, int>> range;
    std::optional<bool> switchOn;
    std::optional<int> sliderValue;
    bool rowEnabled = true;
};

class WatchdogRowLogic {
public:
    static constexpr int kServiceClass = 1;  // guardservice keeps the watchdog
    static constexpr int kBoardClass = 2;    // the page drives the board's watchdog
    static constexpr int kAlwaysOnClass = 3;

    // `advanced`: the store's three advanced settings (show at start,
    // watchdog on, timeout), written in place for the service class.
    // `send`: hands them on (count 3) to the service link.
    WatchdogRowLogic(BoardCalls& calls, int* advanced, std::function<void(int*, int)> send);

    // Asks the product class unless the watchdog is always on.
    WdtRowSetup setup(bool alwaysOn);
    int productClass() const { return productClass_; }
    // Board class: the timeout the board's watchdog was last given (read at
    // setup, then each one passed after a successful stop). A refused stop
    // leaves the watchdog running with it, so the row shows it again.
    int boardTimeout() const { return boardTimeout_; }

    // The handlers get the row as it is now. On the board class they return
    // the switch state the board is left in when that differs from the
    // request (a refused stop or start); the caller shows it without
    // running the handler again.
    std::optional<bool> switchChanged(bool switchOn, int timeout);
    std::optional<bool> sliderChanged(bool switchOn, int timeout);
    std::optional<bool> renewWDTSetting(bool switchOn, int timeout);

    // The service's answer: the switch state to set, if it must change.
    static std::optional<bool> answerSwitch(bool switchOn, int enabled);

private:
    BoardCalls& calls_;
    int* advanced_;
    std::function<void(int*, int)> send_;
    int productClass_ = 0;
    int boardTimeout_ = 0;
};

}  // namespace boardpages
