#include "AppMonitorTableHeader.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

#include "AppMonitorModel.h"
#include "AppMonitorPainting.h"

AppMonitorTableHeader::AppMonitorTableHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

void AppMonitorTableHeader::setSelect(bool selected) {
    selected_ = selected;
    viewport()->update();
}

QString AppMonitorTableHeader::title(int section) const {
    return model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

QRect AppMonitorTableHeader::titleRect(const QRect& section, const QString& text) const {
    return fontMetrics().boundingRect(section, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void AppMonitorTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    if (logicalIndex == AppMonitorModel::ColSelect) {
        appmonitorpaint::checkBox(painter, rect, true, false, selected_);
    } else {
        const QString text = title(logicalIndex);
        const int shift = logicalIndex == AppMonitorModel::ColLed ? 25 : 20;
        const QRect where = titleRect(rect, text).translated(shift, 0);
        painter->setPen(Qt::white);
        painter->drawText(where, Qt::AlignLeft | Qt::AlignVCenter, text);
        if (logicalIndex == AppMonitorModel::ColName || logicalIndex == AppMonitorModel::ColLed) {
            const QPixmap info(QStringLiteral("://resources/images/info.png"));
            painter->drawPixmap(QRect(where.right() + 4, rect.top() + 10, 20, 20), info);
        }
    }
    painter->restore();
}

QPointF AppMonitorTableHeader::iconCentre(int section, int offset) const {
    const QRect sectionRect(sectionViewportPosition(section), 0, sectionSize(section), height());
    return QPointF(titleRect(sectionRect, title(section)).right() + offset, 10);
}

QPointF AppMonitorTableHeader::getAppNamePixmapCenterPos() const { return iconCentre(AppMonitorModel::ColName, 34); }

QPointF AppMonitorTableHeader::getHwLedPixmapCenterPos() const { return iconCentre(AppMonitorModel::ColLed, 39); }

void AppMonitorTableHeader::mousePressEvent(QMouseEvent* event) {
    if (isEnabled() && logicalIndexAt(qRound(event->position().x())) == AppMonitorModel::ColSelect) {
        selected_ = !selected_;
        viewport()->update();
        emit selectAllClicked(selected_);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

bool AppMonitorTableHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const int section = logicalIndexAt(static_cast<QHelpEvent*>(event)->pos());
        if (section == AppMonitorModel::ColName || section == AppMonitorModel::ColLed) {
            emit nofityToolTipShow(section);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}
