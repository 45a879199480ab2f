// The hardware-information page content (its board read-outs come with the board pages).
#pragma once

#include <QWidget>

class HwInfoCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit HwInfoCustomWidget(QWidget* parent = nullptr);
};
