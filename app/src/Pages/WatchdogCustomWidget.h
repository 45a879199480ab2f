// The watchdog page: one slider row with an On/Off switch. What a change
// does depends on the board's product class (WatchdogRowLogic). A second,
// never shown instance (getInst()) relays settings changes to the service
// link.
#pragma once

#include <QWidget>

#include "WatchdogRowLogic.h"

class QLabel;
class TeskSliderWidget;

class WatchdogCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit WatchdogCustomWidget(QWidget* parent = nullptr);
    WatchdogCustomWidget(boardpages::BoardCalls& calls, QWidget* parent = nullptr);
    // The relay, made on the first call after the application object
    // exists and deleted when the application quits.
    static WatchdogCustomWidget* getInst();

    // Applies the row to the board's own watchdog (product class 2).
    void renewWDTSetting();
    TeskSliderWidget* sliderRow() const { return row_; }
    int productClass() const { return logic_.productClass(); }

signals:
    void notifyWdtSettingChanged(int* setting, int len);

public slots:
    // The service's answer: (enabled, timeout in seconds).
    void wdtSettingRsponsed(int enabled, int timeout);

private:
    void onSwitchChanged();
    void onSliderChanged();
    // Shows the switch state the board was left in, without the handler.
    void showBoardState(std::optional<bool> on);

    QLabel* label_ = nullptr;
    TeskSliderWidget* row_ = nullptr;
    boardpages::WatchdogRowLogic logic_;
};
