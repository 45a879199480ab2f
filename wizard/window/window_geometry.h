// The wizard window's sizes from the screen's available area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct WindowGeometry {
    QSize minimum;  // a share of the available width and height, fractions dropped
    QSize maximum;  // the whole available area
    QPoint topLeft;
};

// At start-up: 70 % of the width by 80 % of the height.
WindowGeometry windowGeometryFor(const QRect& available);
// After the primary screen changed: 70 % by 70 %.
WindowGeometry screenChangeGeometry(const QRect& available);
// Where a window of `size` stands centred in the available area.
QPoint centredIn(const QRect& available, const QSize& size);
