// The hardware information page: temperatures, fan speeds and voltages,
// one tab each. A tab shows up to five of the board's named sensors as
// value tiles, chart lines and legend entries, and reads them every 3 s
// (also while the page is hidden) through the board API facade. The filter
// button of each tab chooses which sensors are shown.
#pragma once

#include <QColor>
#include <QList>
#include <QTimer>
#include <QWidget>

#include "SensorSupport.h"

class HwInfoFilterDiaglog;
class RealTimeInfoWidget;
class Ui_HwInfoCustomWidget;

namespace teskapi {
class TeskApiController;
}

class HwInfoCustomWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 3000;

    explicit HwInfoCustomWidget(QWidget* parent = nullptr);
    // With another poll interval (tests).
    HwInfoCustomWidget(QWidget* parent, int pollIntervalMs);
    ~HwInfoCustomWidget() override;

    int pollInterval() const { return pollTimer_.interval(); }
    bool polling() const { return pollTimer_.isActive(); }
    HwInfoFilterDiaglog* filterDialog() const { return filterDialog_; }

public slots:
    void slotTabChanged(int tab);
    void showFilterDialog();
    void slotSupportItemUpdated(QList<unsigned int> ids);
    void slotTimeout();

protected:
    // Showing or hiding the page changes nothing: the board is read anyway.
    void showEvent(QShowEvent*) override {}
    void hideEvent(QHideEvent*) override {}
    // A layout mirrors its items right to left (-reverse), not its margins:
    // the page keeps its room from the window's edge on the trailing side.
    void changeEvent(QEvent* event) override;

private:
    void placeSideMargins();
    void initSupportItemsFromDevice(int tab);
    void updateFilterDisplayText(int tab, int shown, int total);
    QColor getColorByLineId(int line) const;
    void clearRealtimeWidgetsInLayout(int tab);

    Ui_HwInfoCustomWidget* ui_;
    HwInfoFilterDiaglog* filterDialog_;
    QList<hwinfo::SupportItems> supportLists_;
    QList<RealTimeInfoWidget*> currentTiles_;
    teskapi::TeskApiController* facade_;
    QTimer pollTimer_;
    int maximum_ = 5;
    int interval_ = kPollIntervalMs;
};
