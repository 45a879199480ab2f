/*
 * Lets the user pick one of two segments and shows the choice by swapping the labels' style
 * sheets. A label click goes through select, which stores the side in toggle_, restyles and then
 * emits the signal. A change of the enabled state restyles as well, because the colours depend on
 * both toggle_ and isEnabled().
 */
#include "TeskSwitchButton.h"

#include <QEvent>

#include "TeskSwitchButtonForm.h"

namespace {

const char* const kSelected = "QLabel{ border: 1px solid #006CE1; background-color: #006CE1; color: #FFFFFF; }";
const char* const kOther =
    "QLabel{ border: 1px solid #248DFF; color: #248DFF; }"
    "QLabel:hover{ border: 1px solid #0051AB; background-color: #0051AB; color: #FFFFFF;}";
// The disabled styles have no hover rule, so a disabled segment does not light up under the
// pointer.
const char* const kSelectedDisabled = "QLabel{ border: 1px solid #666666; background-color: #666666; color: #262626; }";
const char* const kOtherDisabled = "QLabel{ border: 1px solid #666666; color: #666666; }";

}  // namespace

TeskSwitchButton::TeskSwitchButton(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui_TeskSwitchButton>()) {
    ui_->setupUi(this);
    // The labels inside take the frames' rounded outer corners.
    ui_->leftFrame->setStyleSheet("border-top-left-radius: 14px; border-bottom-left-radius: 14px;");
    ui_->rightFrame->setStyleSheet("border-top-right-radius: 14px; border-bottom-right-radius: 14px;");
    // Styles the labels for the initial toggle_, which is false: the left segment starts selected.
    setSwitchStyle();
    setStyleSheet("background-color: transparent;");
    connect(ui_->leftLabel, &ClickableLabel::clicked, this, [this] { select(false); });
    connect(ui_->rightLabel, &ClickableLabel::clicked, this, [this] { select(true); });
}

TeskSwitchButton::~TeskSwitchButton() = default;

void TeskSwitchButton::select(bool right) {
    // Set before the signal is emitted, so that a handler reading getSwitchValue() gets the new
    // side.
    setSwitchValue(right);
    // Also when that segment was already selected: pages treat every click
    // as a request.
    emit notifySwitchValueChanged();
}

void TeskSwitchButton::setSwitchText(QString left, QString right) {
    ui_->leftLabel->setText(left);
    ui_->rightLabel->setText(right);
}

void TeskSwitchButton::setSwitchValue(bool value) {
    toggle_ = value;
    setSwitchStyle();
}

void TeskSwitchButton::setSwitchStyle() {
    QLabel* selected = toggle_ ? ui_->rightLabel : ui_->leftLabel;
    QLabel* other = toggle_ ? ui_->leftLabel : ui_->rightLabel;
    const bool enabled = isEnabled();
    // Each call replaces the label's whole sheet, so nothing of its former role remains.
    selected->setStyleSheet(enabled ? kSelected : kSelectedDisabled);
    other->setStyleSheet(enabled ? kOther : kOtherDisabled);
}

void TeskSwitchButton::changeEvent(QEvent* event) {
    // Qt also sends this when a parent is enabled or disabled, so the colours follow the page.
    if (event->type() == QEvent::EnabledChange) setSwitchStyle();
    QWidget::changeEvent(event);
}
