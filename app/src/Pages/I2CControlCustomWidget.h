// The I2C page content (its controls come with the board pages).
#pragma once

#include <QWidget>

class I2CControlCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit I2CControlCustomWidget(QWidget* parent = nullptr);
};
