/*
 * Paints a header section itself as left-aligned, vertically centred text without calling
 * QHeaderView's own painting, so no style frame or sort arrow appears.
 */
#include "UsbPwrCtrlTableHeader.h"

#include <QPainter>

UsbPwrCtrlTableHeader::UsbPwrCtrlTableHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

void UsbPwrCtrlTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->setPen(Qt::white);
    // A header with no model yet paints empty text.
    painter->drawText(rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString());
    painter->restore();
}
