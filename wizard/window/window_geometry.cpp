#include "window_geometry.h"

WindowGeometry windowGeometryFor(const QRect& available) {
    WindowGeometry g;
    // In double precision: 1440 * 0.7 lies just below 1008 and stays 1007.
    g.minimum = QSize(static_cast<int>(available.width() * 0.7), static_cast<int>(available.height() * 0.8));
    g.maximum = available.size();
    g.topLeft = available.topLeft();
    return g;
}
