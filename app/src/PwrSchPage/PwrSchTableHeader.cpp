/*
 * Draws section text straight from the model without calling QHeaderView's own painting, so the
 * style's section background and sort arrow do not appear.
 */
#include "PwrSchTableHeader.h"

#include <QPainter>

PwrSchTableHeader::PwrSchTableHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void PwrSchTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!model()) return;
    painter->save();
    painter->setPen(QColor("#CCCCCC"));
    // Only the left edge moves, so a 100 pixel section keeps 82 for its text.
    const QRect text = logicalIndex == 0 ? rect.adjusted(18, 0, 0, 0) : rect;
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString());
    painter->restore();
}
