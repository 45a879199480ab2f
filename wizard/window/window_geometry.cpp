/*
 * Derives the window's size limits and position from the available screen area; both public
 * geometries differ just in their height share.
 */
#include "window_geometry.h"

namespace {

// In double precision: 1440 * 0.7 lies just below 1008 and stays 1007.
WindowGeometry share(const QRect& available, double height) {
    WindowGeometry g;
    g.minimum = QSize(static_cast<int>(available.width() * 0.7), static_cast<int>(available.height() * height));
    g.maximum = available.size();
    g.topLeft = available.topLeft();
    return g;
}

}  // namespace

WindowGeometry windowGeometryFor(const QRect& available) { return share(available, 0.8); }
WindowGeometry screenChangeGeometry(const QRect& available) { return share(available, 0.7); }

QPoint centredIn(const QRect& available, const QSize& size) {
    // A size larger than the area gives a negative offset: 1000 wide in 800 starts 100 pixels
    // further left.
    return {available.x() + (available.width() - size.width()) / 2,
            available.y() + (available.height() - size.height()) / 2};
}
