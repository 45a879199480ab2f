/*
 * Paints the application table's header and turns presses and tool-tip events on certain sections
 * into signals. The title text comes from the model, titleRect measures it and iconRect builds on
 * that result; painting and iconCentre share this chain, so both agree on where an icon sits
 * horizontally. The select-all state is a flag held here, changed by a press or by setSelect.
 */
#include "AppMonitorTableHeader.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "AppMonitorModel.h"
#include "AppMonitorPainting.h"

AppMonitorTableHeader::AppMonitorTableHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

// Emits nothing, unlike a press, so a caller can match the box to the rows without setting off
// selectAllClicked.
void AppMonitorTableHeader::setSelect(bool selected) {
    selected_ = selected;
    viewport()->update();
}

QString AppMonitorTableHeader::title(int section) const {
    return model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

// The title 20 px (HW LED: 25 px) in from the section's leading edge, its
// information icon after it: right to left both mirror inside the section.
QRect AppMonitorTableHeader::titleRect(const QRect& section, int logicalIndex) const {
    const int shift = logicalIndex == AppMonitorModel::ColLed ? 25 : 20;
    const QRect leading =
        fontMetrics().boundingRect(section, Qt::AlignLeft | Qt::AlignVCenter, title(logicalIndex)).translated(shift, 0);
    return QStyle::visualRect(layoutDirection(), section, leading);
}

QRect AppMonitorTableHeader::iconRect(const QRect& section, int logicalIndex) const {
    // titleRect is already mirrored for right to left; mirroring it again restores leading
    // coordinates, in which "after the title" means to its right.
    const QRect text = QStyle::visualRect(layoutDirection(), section, titleRect(section, logicalIndex));
    // Left to right, an 80-pixel title in a section starting at 100 spans 120 to 199, and its icon
    // starts at 203.
    return QStyle::visualRect(layoutDirection(), section, QRect(text.right() + 4, section.top() + 10, 20, 20));
}

void AppMonitorTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    if (logicalIndex == AppMonitorModel::ColSelect) {
        appmonitorpaint::checkBox(painter, rect, true, false, selected_);
    } else {
        painter->setPen(Qt::white);
        painter->drawText(titleRect(rect, logicalIndex), Qt::AlignLeft | Qt::AlignVCenter, title(logicalIndex));
        if (logicalIndex == AppMonitorModel::ColName || logicalIndex == AppMonitorModel::ColLed) {
            const QPixmap info(QStringLiteral("://resources/images/info.png"));
            painter->drawPixmap(iconRect(rect, logicalIndex), info);
        }
    }
    painter->restore();
}

QPointF AppMonitorTableHeader::iconCentre(int section) const {
    // The viewport position follows horizontal scrolling, so ask for the centre again after a
    // scroll or resize.
    const QRect sectionRect(sectionViewportPosition(section), 0, sectionSize(section), height());
    return QPointF(QRectF(iconRect(sectionRect, section)).center().x(), 10);
}

QPointF AppMonitorTableHeader::getAppNamePixmapCenterPos() const { return iconCentre(AppMonitorModel::ColName); }

QPointF AppMonitorTableHeader::getHwLedPixmapCenterPos() const { return iconCentre(AppMonitorModel::ColLed); }

void AppMonitorTableHeader::mousePressEvent(QMouseEvent* event) {
    if (isEnabled() && logicalIndexAt(qRound(event->position().x())) == AppMonitorModel::ColSelect) {
        selected_ = !selected_;
        viewport()->update();
        emit selectAllClicked(selected_);
        // The base class does not see this press, so it starts no section click or resize.
        return;
    }
    QHeaderView::mousePressEvent(event);
}

bool AppMonitorTableHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Past the last section the index is -1, which matches neither column and goes to the base
        // class.
        const int section = logicalIndexAt(static_cast<QHelpEvent*>(event)->pos());
        if (section == AppMonitorModel::ColName || section == AppMonitorModel::ColLed) {
            emit nofityToolTipShow(section);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}
