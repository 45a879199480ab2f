/*
 * Draws each header section according to its logical index and turns presses and tool-tip requests
 * over certain sections into signals. paintSection() picks a painter per column; the title
 * painter, the info mark and getPixmapCenterPos() all take the title's place from titleRect(), so
 * the drawn mark and the reported centre agree. selected_ is the state they share with the mouse
 * handler: a press on section 0 flips it, and the next paint of that section reads it. The section
 * numbers follow the model's columns, so the two must change together.
 */
#include "servermonitortableheader.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// Both corner points belong to a QRect, so -9 to +10 gives a box of 20 x 20 px: a section spanning
// 0 to 39 has its centre at 19 and its box from 10 to 29.
QRect boxRect(const QRect& r) {
    const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    return QRect(QPoint(cx - 9, cy - 9), QPoint(cx + 10, cy + 10));
}

// 18 x 12 px about the same centre as boxRect(), which leaves 1 px of the box at either side and 4
// px above and below.
QRect tickRect(const QRect& r) {
    const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    return QRect(QPoint(cx - 8, cy - 5), QPoint(cx + 9, cy + 6));
}

}  // namespace

ServerMonitorTableHeader::ServerMonitorTableHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

QRect ServerMonitorTableHeader::titleRect(const QRect& rect, int section) const {
    const QString title = model() ? model()->headerData(section, orientation(), Qt::DisplayRole).toString() : QString();
    QRect laid = fontMetrics().boundingRect(rect, Qt::AlignLeft | Qt::AlignVCenter, title);
    return laid.translated(20, 0);
}

void ServerMonitorTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The painters change pen, brush and render hints; save and restore keep those changes from
    // reaching the next section.
    painter->save();
    switch (logicalIndex) {
    case 0: PaintCheckSection(painter, rect); break;
    case 2: PaintServerNameSection(painter, rect, logicalIndex); break;
    case 3: PaintRefreshInterValSection(painter, rect, logicalIndex); break;
    case 4: PaintCorrespondingLEDSection(painter, rect, logicalIndex); break;
    // The base class's paintSection() is not called for any section, so whatever a section should
    // show has to be drawn here.
    default: PaintHeaderSection(painter, rect, logicalIndex); break;
    }
    painter->restore();
}

void ServerMonitorTableHeader::PaintCheckSection(QPainter* painter, const QRect& rect) const {
    PaintCheckBoxBackground(painter, rect, selected_);
    PaintCheckBoxIndicator(painter, rect, selected_);
}

void ServerMonitorTableHeader::PaintCheckBoxBackground(QPainter* painter, const QRect& rect, bool selected) const {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(selected ? Qt::NoPen : QPen(Qt::white));
    painter->setBrush(selected ? QBrush(QColor(0, 108, 225)) : Qt::NoBrush);
    painter->drawRoundedRect(boxRect(rect), 2, 2);
}

void ServerMonitorTableHeader::PaintCheckBoxIndicator(QPainter* painter, const QRect& rect, bool selected) const {
    if (selected) painter->drawPixmap(tickRect(rect), QPixmap(QStringLiteral(":/resources/images/icon.png")));
}

void ServerMonitorTableHeader::PaintHeaderSection(QPainter* painter, const QRect& rect, int section) const {
    const QString title = model() ? model()->headerData(section, orientation(), Qt::DisplayRole).toString() : QString();
    painter->setPen(Qt::white);
    painter->drawText(titleRect(rect, section), Qt::AlignLeft | Qt::AlignVCenter, title);
}

void ServerMonitorTableHeader::PaintInfoMark(QPainter* painter, const QRect& rect, int section) const {
    const QRect title = titleRect(rect, section);
    // The size must stay in step with getPixmapCenterPos(), which adds half of these 20 px to find
    // the centre.
    const QPixmap info = QPixmap(QStringLiteral("://resources/images/info.png"))
                             .scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawPixmap(title.right() + 4, rect.top() + 10, info);
}

void ServerMonitorTableHeader::PaintServerNameSection(QPainter* painter, const QRect& rect, int section) const {
    PaintHeaderSection(painter, rect, section);
    PaintInfoMark(painter, rect, section);
}

void ServerMonitorTableHeader::PaintRefreshInterValSection(QPainter* painter, const QRect& rect, int section) const {
    PaintHeaderSection(painter, rect, section);
}

void ServerMonitorTableHeader::PaintCorrespondingLEDSection(QPainter* painter, const QRect& rect, int section) const {
    PaintHeaderSection(painter, rect, section);
    PaintInfoMark(painter, rect, section);
}

QPointF ServerMonitorTableHeader::getPixmapCenterPos(int section) const {
    // This rebuilds the rectangle that a horizontal header's paintSection() gets, scroll offset
    // included, so that titleRect() gives the same result as when painting.
    const QRect rect(sectionViewportPosition(section), 0, sectionSize(section), height());
    // The mark's left side is 4 px after the (moved) title; it is 20 px wide.
    return QPointF(titleRect(rect, section).right() + 4 + 10, 0);
}

void ServerMonitorTableHeader::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (isEnabled() && logicalIndexAt(orientation() == Qt::Horizontal ? p.x() : p.y()) == 0) {
        // Flipped before the signal, so a slot that calls isSelect() sees the new value.
        selected_ = !selected_;
        emit selectAllClicked(selected_);
        // The base class does not see this press, so it starts no section click, move or resize
        // from it.
        return;
    }
    QHeaderView::mousePressEvent(event);
}

bool ServerMonitorTableHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QPoint p = static_cast<QHelpEvent*>(event)->pos();
        const int section = logicalIndexAt(orientation() == Qt::Horizontal ? p.x() : p.y());
        if (section == 2 || section == 4) {
            emit nofityToolTipShow(section);
            // Reporting the event as handled keeps the base class from showing a tool tip of its
            // own for these sections.
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

void ServerMonitorTableHeader::resizeEvent(QResizeEvent* event) {
    // Sent before the base class handles the event, so directly connected slots run first.
    emit notifyHeaderSizeChagned(event->size());
    QAbstractItemView::resizeEvent(event);
}
