// The USB power page content (its switches come with the board pages).
#pragma once

#include <QWidget>

class UsbSwitchCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit UsbSwitchCustomWidget(QWidget* parent = nullptr);
};
