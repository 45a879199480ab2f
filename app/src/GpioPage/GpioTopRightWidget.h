// The GPIO page's head line: how many pins, and how many of them are inputs.
#pragma once

#include <QWidget>
#include <memory>

class Ui_GpioTopRightWidget;

class GpioTopRightWidget : public QWidget {
    Q_OBJECT
public:
    explicit GpioTopRightWidget(QWidget* parent = nullptr);
    ~GpioTopRightWidget() override;

    QString text() const;

public slots:
    void UpdateCurrentStateLabel(int totalPins, int inPins);

private:
    std::unique_ptr<Ui_GpioTopRightWidget> ui_;
};
