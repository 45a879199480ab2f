// The USB power page: a table of the software-switchable ports, each with
// a pill switch that powers the port up or down at once.
#pragma once

#include <QWidget>

#include "BoardCalls.h"

class QTableView;
class TeskScrollBar;
class UsbPwrCtrlDelegate;
class UsbPwrCtrlModel;
class UsbPwrCtrlTableHeader;

class UsbSwitchCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit UsbSwitchCustomWidget(QWidget* parent = nullptr);
    UsbSwitchCustomWidget(boardpages::BoardCalls& calls, QWidget* parent = nullptr);
    ~UsbSwitchCustomWidget() override;

    QTableView* table() const { return table_; }
    UsbPwrCtrlModel* model() const { return model_; }
    UsbPwrCtrlDelegate* delegate() const { return delegate_; }

private:
    QTableView* table_ = nullptr;
    UsbPwrCtrlTableHeader* header_ = nullptr;
    UsbPwrCtrlDelegate* delegate_ = nullptr;
    UsbPwrCtrlModel* model_ = nullptr;
    TeskScrollBar* scrollBar_ = nullptr;
};
