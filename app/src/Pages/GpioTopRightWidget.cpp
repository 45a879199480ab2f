/*
 * Shows the pin directions as one line of text. Outputs are derived as pins minus inputs, so (8,
 * 3) reads "8 Pins (3 IN / 5 OUT)".
 */
#include "GpioTopRightWidget.h"

GpioTopRightWidget::GpioTopRightWidget(QWidget* parent) : QLabel(parent) {
    setObjectName("GpioTopRightWidget");
    setStyleSheet("QLabel{color: #CCCCCC; font-size: 14px; font:Segoe UI ; background-color: transparent;}");
}

void GpioTopRightWidget::UpdateCurrentStateLabel(int pins, int inputs) {
    setText(QString("Current setting: %1 Pins (%2 IN / %3 OUT)").arg(pins).arg(inputs).arg(pins - inputs));
}
