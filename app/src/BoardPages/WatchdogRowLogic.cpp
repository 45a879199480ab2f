/*
 * Decides how the watchdog row looks and carries out its changes by one of two routes. setup()
 * fetches the product class, and the handlers then branch on it: the service class writes into the
 * shared settings array and sends it on, the board class stops and restarts the watchdog through
 * the board calls. Until setup() has stored one of these classes the handlers do nothing, so it
 * has to run first.
 */
#include "WatchdogRowLogic.h"

#include <QtGlobal>

namespace boardpages {

WatchdogRowLogic::WatchdogRowLogic(BoardCalls& calls, int* advanced, std::function<void(int*, int)> send)
    : calls_(calls), advanced_(advanced), send_(std::move(send)) {}

WdtRowSetup WatchdogRowLogic::setup(bool alwaysOn) {
    WdtRowSetup row;
    auto lockedOn = [&row] {
        row.sliderVisible = false;
        row.switchVisible = true;
        row.switchOn = true;
        row.rowEnabled = false;
    };
    if (alwaysOn) {
        qInfo("SET AlwaysWDT Enable");
        lockedOn();
        return row;
    }
    int kind = 0;
    // On failure the stored class keeps its previous value and the row goes back with its fields
    // unset.
    if (calls_.GetDeviceProductInfo(&kind) != kStatusSuccess) return row;
    productClass_ = kind;
    switch (kind) {
        case kServiceClass:
            row.range = {30, 300};
            row.sliderVisible = true;
            row.switchVisible = true;
            row.switchOn = advanced_ && advanced_[1] == 1;
            if (advanced_) row.sliderValue = advanced_[2];
            break;
        case kBoardClass: {
            row.sliderVisible = true;
            row.switchVisible = true;
            row.range = {30, 255};
            int enabled = 0, delay = 0, timeout = 0, extra = 0;
            if (calls_.GetWdtConfigData(&enabled, &delay, &timeout, &extra) != kStatusSuccess) {
                row.switchOn = false;
                row.sliderValue = 255;
            } else {
                row.switchOn = enabled > 0;
                row.sliderValue = timeout;
            }
            // Both branches above have filled sliderValue, so the dereference is valid; an
            // unreadable configuration counts as 255.
            boardTimeout_ = *row.sliderValue;
            break;
        }
        case kAlwaysOnClass:
            lockedOn();
            break;
        default:
            qInfo("GetDeviceProductInfo error");
            row.sliderVisible = false;
            row.switchOn = false;
            row.rowEnabled = false;
            break;
    }
    return row;
}

std::optional<bool> WatchdogRowLogic::switchChanged(bool switchOn, int timeout) {
    if (productClass_ == kBoardClass) return renewWDTSetting(switchOn, timeout);
    if (productClass_ == kServiceClass && advanced_) {
        advanced_[1] = switchOn ? 1 : 0;
        if (send_) send_(advanced_, 3);
    }
    return std::nullopt;
}

std::optional<bool> WatchdogRowLogic::sliderChanged(bool switchOn, int timeout) {
    if (productClass_ == kBoardClass) return renewWDTSetting(switchOn, timeout);
    if (productClass_ == kServiceClass && advanced_) {
        advanced_[2] = timeout;
        if (send_) send_(advanced_, 3);
    }
    return std::nullopt;
}

std::optional<bool> WatchdogRowLogic::renewWDTSetting(bool switchOn, int timeout) {
    if (productClass_ != kBoardClass) return std::nullopt;
    // The stop comes first even when only the timeout changes, and its refusal ends the call with
    // the old timeout still recorded. A request for on then already matches the board, while a
    // request for off is answered with true.
    if (uint32_t status = calls_.WDogStop(); status != kStatusSuccess) {
        // The watchdog we could not stop still runs with its old timeout.
        qWarning("Watchdog stop refused (status 0x%08X): the watchdog keeps running", status);
        return switchOn ? std::nullopt : std::optional<bool>(true);
    }
    boardTimeout_ = timeout;
    if (!switchOn) return std::nullopt;
    // The third argument is half the timeout in whole seconds: 45 gives 22, 255 gives 127.
    if (uint32_t status = calls_.WDogStart(true, 1, timeout / 2, timeout); status != kStatusSuccess) {
        qWarning("Watchdog start at %d s refused (status 0x%08X): the watchdog stays stopped", timeout, status);
        return false;
    }
    return std::nullopt;
}

std::optional<bool> WatchdogRowLogic::answerSwitch(bool switchOn, int enabled) {
    // Only 1 counts as on; 0 and 2 alike would ask for the switch to be off.
    const bool wanted = enabled == 1;
    if (wanted == switchOn) return std::nullopt;
    return wanted;
}

}  // namespace boardpages
