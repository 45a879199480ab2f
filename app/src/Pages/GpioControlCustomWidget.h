// The GPIO page content. The page stack calls SetGpioReaderEnable and
// UpdateTopTightInOutState by name, so both are invokable.
#pragma once

#include <QWidget>

class GpioControlCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit GpioControlCustomWidget(QWidget* parent = nullptr);

    // Counts the pins again and reports (pins shown, inputs among them).
    Q_INVOKABLE void UpdateTopTightInOutState();
    // Polls the pin levels while on; does nothing without a level reader.
    Q_INVOKABLE void SetGpioReaderEnable(bool enable);

signals:
    void notifyUpdateTopRightLabel(int pins, int inputs);
};
