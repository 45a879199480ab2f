// The fan control page content (its controls come with the board pages).
#pragma once

#include <QWidget>

class FanControlCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit FanControlCustomWidget(QWidget* parent = nullptr);
};
