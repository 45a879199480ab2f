// The GPIO page as its tests drive it: shown with its head line fed as the
// shell feeds it, the switches of a row, the operator's click on one.
#pragma once

#include <QTableView>
#include <memory>

#include "BoardCalls.h"
#include "ClickableLabel.h"
#include "GpioControlCustomWidget.h"
#include "GpioCtrlModel.h"
#include "GpioTopRightWidget.h"
#include "TeskSwitchButton.h"

namespace gpiotest {

inline std::unique_ptr<GpioControlCustomWidget> showPage(boardpages::BoardCalls& calls, GpioTopRightWidget& head) {
    auto page = std::make_unique<GpioControlCustomWidget>(calls);
    QObject::connect(page.get(), &GpioControlCustomWidget::notifyUpdateTopRightLabel, &head,
                     &GpioTopRightWidget::UpdateCurrentStateLabel);
    page->UpdateTopTightInOutState();
    page->resize(1200, 520);
    page->show();
    return page;
}

// Column 1: IN / OUT; column 2: Low / High.
inline TeskSwitchButton* switchAt(GpioControlCustomWidget& page, int row, int column) {
    return qobject_cast<TeskSwitchButton*>(page.table()->indexWidget(page.model()->index(row, column)));
}

// right: the OUT or High segment.
inline void click(TeskSwitchButton* button, bool right) {
    emit button->findChild<ClickableLabel*>(right ? "rightLabel" : "leftLabel")->clicked();
}

}  // namespace gpiotest
