/*
 * Draws the wizard's device, display and step pictures with QPainter instead of loading image
 * files. The device picture has a fixed size and is kept, the display outline scales into the
 * caller's painter, and a step picture is drawn anew on each call.
 */
#include "wizard_art.h"

#include <QPainterPath>

namespace wizardart {

const QPixmap& devicePicture() {
    // Drawn once, on the first call, which must come after the application object exists because
    // QPixmap needs it.
    static const QPixmap picture = [] {
        QPixmap p(935, 292);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor("#8a9bb0"), 8));
        painter.setBrush(QColor("#2f3b4a"));
        painter.drawRoundedRect(QRectF(8, 8, 919, 276), 30, 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor("#0b0f14"));
        // Each port is 120 wide and centred on its connection point: 260 to 380 and 660 to 780.
        for (int x : {320, 720}) painter.drawRect(QRectF(x - 60, 180, 120, 60));
        painter.setBrush(QColor("#248DFF"));
        painter.drawEllipse(QPointF(80, 80), 16, 16);
        return p;
    }();
    return picture;
}

void paintDisplayOutline(QPainter& painter, const QRectF& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // One unit of the 40 × 20 grid in pixels. An 80 × 40 area gives 2 by 2, so the screen is 76 ×
    // 30 and the stand starts at row 32, right where the screen ends.
    const qreal sx = area.width() / 40.0, sy = area.height() / 20.0;
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(QRectF(area.left() + 1 * sx, area.top() + 1 * sy, 38 * sx, 15 * sy));
    painter.drawRect(QRectF(area.left() + 17 * sx, area.top() + 16 * sy, 6 * sx, 3 * sy));
    painter.restore();
}

QPixmap stepPicture(Step step, int size) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3-pixel inset leaves room for the pen, half of whose width falls outside the ellipse.
    const QRectF ring(3, 3, size - 6, size - 6);
    switch (step) {
    case Step::Begin:
        painter.setPen(QPen(QColor("#666666"), 3));
        painter.drawEllipse(ring);
        break;
    case Step::InProgress:
        painter.setPen(QPen(QColor("#248DFF"), 3));
        painter.drawEllipse(ring);
        // Set after the ring is drawn, so the ring stays hollow and just the dot is filled.
        painter.setBrush(QColor("#248DFF"));
        painter.drawEllipse(ring.center(), size / 6.0, size / 6.0);
        break;
    case Step::Completed:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor("#248DFF"));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, size / 10.0));
        QPainterPath tick;
        tick.moveTo(size * 0.3, size * 0.5);
        tick.lineTo(size * 0.45, size * 0.65);
        tick.lineTo(size * 0.72, size * 0.35);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        break;
    }
    return p;
}

}  // namespace wizardart
