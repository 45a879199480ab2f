#include "WatchdogCustomWidget.h"

#include <QPointer>

WatchdogCustomWidget::WatchdogCustomWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("WatchdogCustomWidget");
}

// The page stack's layout owns it once placed; a new one is made when that
// went with its window.
WatchdogCustomWidget* WatchdogCustomWidget::getInst() {
    static QPointer<WatchdogCustomWidget> instance;
    if (!instance) instance = new WatchdogCustomWidget();
    return instance;
}

void WatchdogCustomWidget::wdtSettingRsponsed(int, int) {}
