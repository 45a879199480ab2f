/*
 * Draws the cells of a two-column table and turns clicks on the switch into model changes.
 * Painting and click handling both take the switch's place from switchRect, so the area that
 * reacts is the one drawn. The delegate keeps no switch state: it reads it from the model's
 * display role and asks for the opposite through setData. The hover row is set from outside.
 */
#include "UsbPwrCtrlDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kLine("#666666");
const QColor kHover("#1F1F1F");
}  // namespace

UsbPwrCtrlDelegate::UsbPwrCtrlDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// QRect's right and bottom edges lie inside the rectangle. A cell spanning x 0 to 99 has its
// centre at 49, and the switch runs from 30 to 69, which is 40 pixels.
QRect UsbPwrCtrlDelegate::switchRect(const QRect& cell) {
    const int cx = (cell.left() + cell.right()) / 2;
    const int cy = (cell.top() + cell.bottom()) / 2;
    return QRect(QPoint(cx - 19, cy - 9), QPoint(cx + 20, cy + 10));
}

void UsbPwrCtrlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    QStyleOptionViewItem opt(option);
    // The initial -1 matches no valid row, so nothing is highlighted until a row is set.
    if (index.row() == hoverRow_) {
        opt.palette.setBrush(QPalette::All, QPalette::Highlight, kHover);
        painter->fillRect(opt.rect, opt.palette.highlight());
    }
    if (index.column() == 0) {
        painter->setPen(Qt::white);
        painter->drawText(opt.rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    } else if (index.column() == 1) {
        const bool on = index.data(Qt::DisplayRole).toBool();
        opt.state |= on ? QStyle::State_On : QStyle::State_Off;
        const bool enabled = opt.state & QStyle::State_Enabled;
        const bool hovered = opt.state & QStyle::State_MouseOver;
        const QRect pill = switchRect(opt.rect);
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = Qt::transparent, outline = Qt::transparent, knob("#F5F5F5");
        if (enabled && on) {
            fill = QColor(hovered ? "#0051A8" : "#006CE1");
        } else if (enabled) {
            outline = QColor(hovered ? "#61ADFF" : "#FFFFFF");
            if (hovered) knob = QColor("#61ADFF");
        } else if (on) {
            fill = kLine;
        } else {
            outline = kLine;
            knob = kLine;
        }
        // A transparent outline means no pen at all, so a filled pill has no border.
        painter->setPen(outline == Qt::transparent ? QPen(Qt::NoPen) : QPen(outline));
        painter->setBrush(fill);
        // The radii are percentages of half the width and height: 50 % of 20 and 100 % of 10 both
        // give 10 pixels, hence round ends.
        painter->drawRoundedRect(pill, 50, 100, Qt::RelativeSize);
        painter->setPen(Qt::NoPen);
        painter->setBrush(knob);
        // The 12-pixel knob keeps 4 pixels of margin at either end: 24 + 12 + 4 = 40.
        painter->drawEllipse(QRect(pill.left() + (on ? 24 : 4), pill.top() + 4, 12, 12));
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(kLine);
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->restore();
}

bool UsbPwrCtrlDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease && index.column() == 1) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A release beside the switch but within its cell changes nothing.
            if (!switchRect(option.rect).contains(mouse->position().toPoint())) return false;
            return model->setData(index, !index.data(Qt::DisplayRole).toBool(), Qt::EditRole);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
