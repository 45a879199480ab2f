/*
 * Draws the two toggles from a cell rectangle and three flags. Each shape is a fixed offset from
 * the cell's centre, so cell size moves it but never scales it. The painter's state is saved and
 * restored around each drawing.
 */
#include "AppMonitorPainting.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace appmonitorpaint {
namespace {

const QColor kOn("#006CE1");
const QColor kOnHover("#0051A8");
const QColor kOffHover("#61ADFF");
const QColor kDisabled("#666666");
const QColor kKnob("#F5F5F5");

// Both corners belong to a QRect built from points: -9 to +10 spans 20 pixels, not 19.
QRect corners(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

}  // namespace

QPoint centre(const QRect& cell) { return QPoint((cell.left() + cell.right()) / 2, (cell.top() + cell.bottom()) / 2); }

// A cell from x 0 to 99 has its centre at 49, so the switch covers 30 to 69.
QRect switchRect(const QRect& cell) {
    const QPoint c = centre(cell);
    return corners(c.x() - 19, c.y() - 9, c.x() + 20, c.y() + 10);
}

QRect checkBoxRect(const QRect& cell) {
    const QPoint c = centre(cell);
    return corners(c.x() - 9, c.y() - 9, c.x() + 10, c.y() + 10);
}

QRect checkMarkRect(const QRect& cell) {
    const QPoint c = centre(cell);
    return corners(c.x() - 8, c.y() - 5, c.x() + 9, c.y() + 6);
}

void checkBox(QPainter* painter, const QRect& cell, bool enabled, bool hovered, bool on) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (on) {
        painter->setPen(Qt::NoPen);
        // Disabled is tested first, so hovering never changes a disabled box.
        painter->setBrush(!enabled ? kDisabled : hovered ? kOnHover : kOn);
    } else {
        painter->setBrush(Qt::transparent);
        painter->setPen(!enabled ? kDisabled : hovered ? kOffHover : QColor(Qt::white));
    }
    painter->drawRoundedRect(checkBoxRect(cell), 2, 2);
    // Drawn after the box, whose fill would otherwise cover it.
    if (on) painter->drawPixmap(checkMarkRect(cell), QPixmap(QStringLiteral(":/resources/images/icon.png")));
    painter->restore();
}

void pillSwitch(QPainter* painter, const QRect& cell, bool enabled, bool hovered, bool on) {
    const QRect r = switchRect(cell);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor knob = kKnob;
    if (enabled && on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(hovered ? kOnHover : kOn);
    } else if (enabled) {
        painter->setBrush(Qt::transparent);
        painter->setPen(hovered ? kOffHover : QColor(Qt::white));
        if (hovered) knob = kOffHover;
    } else if (on) {
        // The knob stays light here: in the disabled grey it would vanish into the fill.
        painter->setPen(Qt::NoPen);
        painter->setBrush(kDisabled);
    } else {
        painter->setBrush(Qt::transparent);
        painter->setPen(kDisabled);
        knob = kDisabled;
    }
    // Radii are percentages of half the width and height: 50% of 20 and 100% of 10 both give 10
    // pixels, hence round ends.
    painter->drawRoundedRect(r, 50, 100, Qt::RelativeSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(knob);
    // The 12-pixel knob keeps 4 pixels from either end: 24 + 12 leaves 4 of 40.
    painter->drawEllipse(QRect(r.left() + (on ? 24 : 4), r.top() + 4, 12, 12));
    painter->restore();
}

}  // namespace appmonitorpaint
