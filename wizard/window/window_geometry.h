// The wizard window's sizes from the screen's available area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct WindowGeometry {
    QSize minimum;  // 70 % of the width by 80 % of the height, fractions dropped
    QSize maximum;  // the whole available area
    QPoint topLeft;
};

WindowGeometry windowGeometryFor(const QRect& available);
