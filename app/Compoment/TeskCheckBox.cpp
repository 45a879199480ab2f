/*
 * Paints the whole check box itself, without the base class's drawing. The enter and leave
 * handlers record the pointer in hovered_ and request a repaint, and paintEvent passes that state
 * to boxLook for the colours.
 */
#include "TeskCheckBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct BoxLook {
    QColor fill;     // invalid: not filled
    QColor outline;  // invalid: no outline
};

// Disabled is tested first, so hovering changes nothing there. Checked boxes are filled without an
// outline, unchecked ones only outlined.
BoxLook boxLook(bool enabled, bool checked, bool hovered) {
    if (!enabled) return checked ? BoxLook{QColor(102, 102, 102), {}} : BoxLook{{}, QColor(102, 102, 102)};
    if (checked) return {hovered ? QColor(0, 81, 168) : QColor(0, 81, 225), {}};
    return {{}, hovered ? QColor(97, 173, 255) : QColor(245, 245, 245)};
}

}  // namespace

TeskCheckBox::TeskCheckBox(QWidget* parent) : QCheckBox(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(21);
    adjustSize();
}

void TeskCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const BoxLook look = boxLook(isEnabled(), isChecked(), hovered_);
    painter.setPen(look.outline.isValid() ? QPen(look.outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(look.fill.isValid() ? QBrush(look.fill) : QBrush(Qt::NoBrush));
    // The half-pixel offset centres the 1 px outline on whole pixels, 0 and 20, which is why the
    // widget is 21 px high.
    painter.drawRect(QRectF(0.5, 0.5, 20, 20));

    if (isChecked()) {
        painter.drawPixmap(QRect(2, 4, 18, 12), QPixmap(":/resources/images/icon.png"));
    }

    painter.setPen(isEnabled() ? QColor(245, 245, 245) : QColor(102, 102, 102));
    const QRect textRect(28, 0, fontMetrics().horizontalAdvance(text()), height());
    painter.drawText(textRect, Qt::AlignCenter, text());
}

void TeskCheckBox::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QCheckBox::enterEvent(event);
}

void TeskCheckBox::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QCheckBox::leaveEvent(event);
}
