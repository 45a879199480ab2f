/*
 * Draws a check box as a 40 by 20 pill with its text to the right, and flips it on the press. The
 * press handler clears idle_ around setChecked, so slots called directly by the change see
 * isClicked() as true, while a change made from code leaves it false. The enter and leave handlers
 * keep hovered_, which paintEvent uses to pick colours.
 */
#include "TeskSwitch.h"

#include <QPainter>

#include "KitColors.h"

TeskSwitch::TeskSwitch(QWidget* parent) : QCheckBox(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(20);
    adjustSize();
}

QSize TeskSwitch::sizeHint() const {
    if (text().isEmpty()) return {40, 20};
    // 48 is the 40 px track plus an 8 px gap, matching the x at which paintEvent starts the text.
    // A text 30 px wide gives 78.
    return {fontMetrics().horizontalAdvance(text()) + 48, 20};
}

void TeskSwitch::mousePressEvent(QMouseEvent*) {
    // The button's own press handling is skipped on purpose: no pressed,
    // released or clicked, only the toggle itself.
    idle_ = false;
    // The toggled signal is emitted inside this call, so idle_ must be restored only after it.
    setChecked(!isChecked());
    idle_ = true;
}

void TeskSwitch::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    QCheckBox::enterEvent(event);
}

void TeskSwitch::leaveEvent(QEvent* event) {
    hovered_ = false;
    QCheckBox::leaveEvent(event);
}

void TeskSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool checked = isChecked();

    // Track. A disabled, checked track keeps the painter's initial pen.
    if (!enabled && checked) {
        painter.setBrush(btnDisable);
    } else if (!enabled) {
        painter.setPen(btnDisable);
        painter.setBrush(Qt::NoBrush);
    } else if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(hovered_ ? btnHover : btnNormal);
    } else {
        painter.setPen(hovered_ ? btnHyperlink_Hover : QColor(Qt::white));
        painter.setBrush(Qt::transparent);
    }
    // Relative radii are percentages of half the side: 50% of 20 and 100% of 10 both give 10 px,
    // hence round ends.
    painter.drawRoundedRect(QRect(0, 0, 40, 20), 50, 100, Qt::RelativeSize);

    // Knob.
    QColor knob = textPrimary;
    if (!checked) knob = !enabled ? btnDisable : hovered_ ? btnHyperlink_Hover : textPrimary;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob);
    // Both places leave 4 px to the track's end: 24 + 12 = 36 of 40.
    painter.drawEllipse(QRect(checked ? 24 : 4, 4, 12, 12));

    painter.setPen(enabled ? textPrimary : btnDisable);
    painter.drawText(QRect(48, 0, fontMetrics().horizontalAdvance(text()), height()), Qt::AlignCenter, text());
}
