/*
 * Shows the pin counts as one line of text in the label that the form built.
 */
#include "GpioTopRightWidget.h"

#include "GpioTopRightWidgetForm.h"

GpioTopRightWidget::GpioTopRightWidget(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui_GpioTopRightWidget>()) {
    ui_->setupUi(this);
    ui_->TextLabel->setStyleSheet(
        "QLabel{color: #CCCCCC; font-size: 14px; font:Segoe UI ; background-color: transparent;}");
}

GpioTopRightWidget::~GpioTopRightWidget() = default;

QString GpioTopRightWidget::text() const { return ui_->TextLabel->text(); }

// Outputs are derived as the rest: 40 pins with 28 inputs read 28 IN / 12 OUT.
void GpioTopRightWidget::UpdateCurrentStateLabel(int totalPins, int inPins) {
    ui_->TextLabel->setText(
        QString("Current setting: %1 Pins (%2 IN / %3 OUT)").arg(totalPins).arg(inPins).arg(totalPins - inPins));
}
