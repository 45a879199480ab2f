// The GPIO page's head label: the current pin directions.
#pragma once

#include <QLabel>

class GpioTopRightWidget : public QLabel {
    Q_OBJECT
public:
    explicit GpioTopRightWidget(QWidget* parent = nullptr);

public slots:
    void UpdateCurrentStateLabel(int pins, int inputs);
};
