// Where a table cell's leading parts go in either layout direction: right
// to left (-reverse) the view mirrors its columns, and a cell's own parts
// must mirror inside it too, or its text runs into the next column.
#pragma once

#include <QRect>

namespace cellrects {

// The 10 x 10 state dot 20 px in from the cell's leading edge.
QRect leadingDot(const QRect& cell, Qt::LayoutDirection direction);
// The cell's text, `indent` px in from its leading edge.
QRect text(const QRect& cell, int indent, Qt::LayoutDirection direction);

}  // namespace cellrects
