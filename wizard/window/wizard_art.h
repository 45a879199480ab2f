// The wizard's pictures, drawn by the program itself.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRectF>

namespace wizardart {

// The device seen from its back, 935 × 292, its two HDMI ports at the
// connection points 320 and 720.
const QPixmap& devicePicture();

// A display outline filling `area` (a 40 × 20 screen with a stand).
void paintDisplayOutline(QPainter& painter, const QRectF& area);

// A step of the stepper: a ring for one in progress, a filled circle with a
// tick for a finished one, a grey ring for one not begun.
enum class Step { Begin, InProgress, Completed };
QPixmap stepPicture(Step step, int size);

}  // namespace wizardart
