/*
 * Works out each rectangle for left to right, then lets QStyle::visualRect mirror it inside the
 * cell for right to left.
 */
#include "CellRects.h"

#include <QStyle>

namespace cellrects {

QRect leadingDot(const QRect& cell, Qt::LayoutDirection direction) {
    const int cy = (cell.top() + cell.bottom()) / 2;
    // QRect corners are inclusive, so 20 to 29 spans 10 px.
    return QStyle::visualRect(direction, cell, QRect(QPoint(cell.left() + 20, cy - 5), QPoint(cell.left() + 29, cy + 4)));
}

QRect text(const QRect& cell, int indent, Qt::LayoutDirection direction) {
    return QStyle::visualRect(direction, cell, cell.adjusted(indent, 0, 0, 0));
}

}  // namespace cellrects
