/*
 * Passes the pin counts to the page's head label through a signal.
 */
#include "GpioControlCustomWidget.h"

GpioControlCustomWidget::GpioControlCustomWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("GpioControlCustomWidget");
}

void GpioControlCustomWidget::UpdateTopTightInOutState() { emit notifyUpdateTopRightLabel(0, 0); }

void GpioControlCustomWidget::SetGpioReaderEnable(bool) {}
