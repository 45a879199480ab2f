// The application table's painted check boxes and pill switches, in the
// kit's colours, placed by the centre of the cell or section they sit in.
#pragma once

#include <QRect>

class QPainter;

namespace appmonitorpaint {

// cx, cy of a cell: integer halves, as the cell rectangles are laid out.
QPoint centre(const QRect& cell);
// The 40 x 20 switch of a cell.
QRect switchRect(const QRect& cell);
// The 20 x 20 box and the 18 x 12 check mark inside it.
QRect checkBoxRect(const QRect& cell);
QRect checkMarkRect(const QRect& cell);

void checkBox(QPainter* painter, const QRect& cell, bool enabled, bool hovered, bool on);
void pillSwitch(QPainter* painter, const QRect& cell, bool enabled, bool hovered, bool on);

}  // namespace appmonitorpaint
