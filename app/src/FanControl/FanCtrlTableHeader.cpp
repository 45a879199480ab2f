/*
 * Draws the column titles at fixed positions in the header instead of inside their sections.
 */
#include "FanCtrlTableHeader.h"

#include <QPainter>

FanCtrlTableHeader::FanCtrlTableHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void FanCtrlTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!model()) return;
    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (title.isEmpty()) return;
    painter->save();
    painter->setPen(QColor("#CCCCCC"));
    QRect box = painter->fontMetrics().boundingRect(title);
    // The value titles sit over the input fields of their columns.
    const int d = rect.width() - 1;
    // With sections 300 wide, d is 299 and e 200, so the value titles start at 880 and 1180,
    // counted from the header's left edge and not from rect.
    const int e = (d - 99) / 2 + 100;
    int x = 20;
    if (logicalIndex == 1) x = 781 + d - e;
    if (logicalIndex == 2) x = 782 + 2 * d - e;
    box.moveTo(x, 13);
    painter->drawText(box, Qt::AlignVCenter, title);
    painter->restore();
}
