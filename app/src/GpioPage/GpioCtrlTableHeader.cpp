/*
 * Draws a header section as plain text without calling QHeaderView's own painting, so no section
 * frame or sort arrow appears. Titles come from the model's headerData; without a model nothing is
 * drawn.
 */
#include "GpioCtrlTableHeader.h"

#include <QPainter>

GpioCtrlTableHeader::GpioCtrlTableHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

void GpioCtrlTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!model()) return;
    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    painter->save();
    painter->setPen(Qt::white);
    if (logicalIndex == 0)
        painter->drawText(rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    else
        painter->drawText(rect, Qt::AlignCenter, title);
    painter->restore();
}
