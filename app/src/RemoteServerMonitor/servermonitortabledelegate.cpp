/*
 * Draws the cells of the server table and flips a server's monitoring switch on a click. paint()
 * fills the hovered row, calls the painter for the column and adds the bottom line. The check box
 * and switch painters turn selection or model value into On and Off flags, from which pickColours
 * chooses pen and brush. Rectangles come from static helpers, so editorEvent tests a click against
 * the same rectangle that was painted. hoverRow_ is set from outside through the property.
 */
#include "servermonitortabledelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "CellRects.h"

namespace {

const QColor kOn(0, 108, 225);
const QColor kOnHover(0, 81, 168);
const QColor kOffHover(97, 173, 255);
const QColor kDisabled(102, 102, 102);
const QColor kKnob(245, 245, 245);

// right() and bottom() are the last pixels inside, so a cell from x 0 with width 60 has right 59
// and centre 29.
QPoint centre(const QRect& r) { return {(r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2}; }

// Fill and outline of a box or switch in a cell state.
void pickColours(QPainter* painter, QStyle::State state) {
    // On is a fill without outline, Off an outline without fill. Enabled is tested first, so a
    // disabled cell stays grey under the pointer too.
    const bool on = state & QStyle::State_On;
    if (!(state & QStyle::State_Enabled)) {
        painter->setPen(on ? Qt::NoPen : QPen(kDisabled));
        painter->setBrush(on ? QBrush(kDisabled) : Qt::NoBrush);
    } else if (state & QStyle::State_MouseOver) {
        painter->setPen(on ? Qt::NoPen : QPen(kOffHover));
        painter->setBrush(on ? QBrush(kOnHover) : Qt::NoBrush);
    } else {
        painter->setPen(on ? Qt::NoPen : QPen(Qt::white));
        painter->setBrush(on ? QBrush(kOn) : Qt::NoBrush);
    }
}

}  // namespace

ServerMonitorTableDelegate::ServerMonitorTableDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Both corner points belong to the rectangle, so -19 to +20 is 40 wide and -9 to +10 is 20 high. A
// cell 110 wide from x 0 has its centre at 54 and the switch from 35 to 74.
QRect ServerMonitorTableDelegate::switchRect(const QRect& cell) {
    const QPoint c = centre(cell);
    return QRect(QPoint(c.x() - 19, c.y() - 9), QPoint(c.x() + 20, c.y() + 10));
}

QRect ServerMonitorTableDelegate::checkBoxRect(const QRect& cell) {
    const QPoint c = centre(cell);
    return QRect(QPoint(c.x() - 9, c.y() - 9), QPoint(c.x() + 10, c.y() + 10));
}

// 18 by 12, which lies inside the 20 by 20 box that checkBoxRect puts around the same centre.
QRect ServerMonitorTableDelegate::tickRect(const QRect& cell) {
    const QPoint c = centre(cell);
    return QRect(QPoint(c.x() - 8, c.y() - 5), QPoint(c.x() + 9, c.y() + 6));
}

// Any number other than 1 and 0, a negative one included, falls through to grey.
QColor ServerMonitorTableDelegate::statusColour(int state) {
    if (state == 1) return QColor(119, 195, 113);
    if (state == 0) return QColor(231, 91, 75);
    return QColor(102, 102, 102);
}

void ServerMonitorTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    // The painters change pen, brush and render hints without undoing them; save and restore keep
    // that from the next cell.
    painter->save();
    // Filled first so that the content lies on top. The initial hoverRow_ of -1 equals no valid
    // row.
    if (index.row() == hoverRow_) painter->fillRect(option.rect, hoverColour_);
    switch (index.column()) {
    case 0: PaintCheckCol(painter, option, index); break;
    case 2: PaintServerNameCol(painter, option, index); break;
    case 3: PaintRefreshIntervalCol(painter, option, index); break;
    case 4: PaintCorrespondingLedCol(painter, option, index); break;
    case 5: PaintMonitorCol(painter, option, index); break;
    default: break;
    }
    PaintBottomLine(painter, option);
    painter->restore();
}

void ServerMonitorTableDelegate::PaintCheckCol(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle::State state = opt.state;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The view's selection model is asked about the whole row; without a view the cell's own
    // selected flag decides.
    const bool selected = view && view->selectionModel() ? view->selectionModel()->isRowSelected(index.row())
                                                         : bool(option.state & QStyle::State_Selected);
    // One flag is set and the other cleared, so exactly one of On and Off is left, whatever
    // opt.state brought along.
    state |= selected ? QStyle::State_On : QStyle::State_Off;
    state &= selected ? ~QStyle::State_Off : ~QStyle::State_On;
    PaintCheckBoxBackground(painter, option.rect, state);
    PaintCheckBoxIndicator(painter, option.rect, state);
}

void ServerMonitorTableDelegate::PaintCheckBoxBackground(QPainter* painter, const QRect& cell,
                                                         QStyle::State state) const {
    painter->setRenderHint(QPainter::Antialiasing);
    pickColours(painter, state);
    painter->drawRoundedRect(checkBoxRect(cell), 2, 2);
}

void ServerMonitorTableDelegate::PaintCheckBoxIndicator(QPainter* painter, const QRect& cell,
                                                        QStyle::State state) const {
    if (!(state & QStyle::State_On)) return;
    painter->drawPixmap(tickRect(cell), QPixmap(QStringLiteral(":/resources/images/icon.png")));
}

void ServerMonitorTableDelegate::PaintServerNameCol(QPainter* painter, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const {
    // The state sits in column 1 of the same row and can be read though the view hides it. A value
    // that does not convert to a number becomes 0 and shows red.
    const int state = index.sibling(index.row(), 1).data(Qt::DisplayRole).toInt();
    PaintServerStatusIcon(painter, option, state);
    PaintText(painter, option, index, 42);
}

void ServerMonitorTableDelegate::PaintServerStatusIcon(QPainter* painter, const QStyleOptionViewItem& option,
                                                       int state) const {
    const QColor colour = statusColour(state);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(colour);
    painter->setBrush(colour);
    painter->drawEllipse(cellrects::leadingDot(option.rect, option.direction));
}

void ServerMonitorTableDelegate::PaintText(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index, int dx) const {
    // Without a widget in the option the application's style draws the text.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawItemText(painter, cellrects::text(option.rect, dx, option.direction), Qt::AlignLeft | Qt::AlignVCenter,
                        option.palette, true, index.data(Qt::DisplayRole).toString(), QPalette::Text);
}

void ServerMonitorTableDelegate::PaintRefreshIntervalCol(QPainter* painter, const QStyleOptionViewItem& option,
                                                         const QModelIndex& index) const {
    PaintText(painter, option, index, 20);
}

void ServerMonitorTableDelegate::PaintCorrespondingLedCol(QPainter* painter, const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const {
    PaintText(painter, option, index, 20);
}

void ServerMonitorTableDelegate::PaintMonitorCol(QPainter* painter, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool on = index.data(Qt::DisplayRole).toBool();
    QStyle::State state = opt.state;
    state |= on ? QStyle::State_On : QStyle::State_Off;
    state &= on ? ~QStyle::State_Off : ~QStyle::State_On;
    PaintSwitchBackground(painter, option.rect, state);
    PaintSwitchIndicator(painter, option.rect, state);
}

void ServerMonitorTableDelegate::PaintSwitchBackground(QPainter* painter, const QRect& cell,
                                                       QStyle::State state) const {
    painter->setRenderHint(QPainter::Antialiasing);
    pickColours(painter, state);
    // Relative radii are percentages of half the width and half the height: 50 % of 20 and 100 %
    // of 10 are both 10, so the ends of the 40 by 20 switch are half circles.
    painter->drawRoundedRect(switchRect(cell), 50, 100, Qt::RelativeSize);
}

void ServerMonitorTableDelegate::PaintSwitchIndicator(QPainter* painter, const QRect& cell,
                                                      QStyle::State state) const {
    const QRect sw = switchRect(cell);
    const bool on = state & QStyle::State_On;
    // The light knob stays for each On state; only an Off switch takes the grey or the hover
    // colour.
    QColor knob = kKnob;
    if (!on && !(state & QStyle::State_Enabled))
        knob = kDisabled;
    else if (!on && (state & QStyle::State_MouseOver))
        knob = kOffHover;
    painter->setPen(Qt::NoPen);
    painter->setBrush(knob);
    // Counted from the switch's left edge, the 12 pixel knob covers 4 to 15 when Off and 24 to 35
    // when On, which leaves 4 pixels free at either end.
    painter->drawEllipse(QRect(sw.left() + (on ? 24 : 4), sw.top() + 4, 12, 12));
}

void ServerMonitorTableDelegate::PaintBottomLine(QPainter* painter, const QStyleOptionViewItem& option) const {
    // The cell painters may have left antialiasing on; without it the line is one crisp pixel row,
    // the last inside the cell.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QColor(102, 102, 102));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
}

QWidget* ServerMonitorTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const {
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ServerMonitorTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
}

void ServerMonitorTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const {
    QStyledItemDelegate::setModelData(editor, model, index);
}

void ServerMonitorTableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

bool ServerMonitorTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease && index.column() == 5) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Event position and option.rect are both in viewport coordinates, so they compare
        // directly. A release beside the switch goes to the base class.
        if (mouse->button() == Qt::LeftButton && switchRect(option.rect).contains(mouse->position().toPoint())) {
            const bool on = index.data(Qt::DisplayRole).toBool();
            // Writes the opposite of what the model holds now. Returning setData's result makes a
            // refused change count as an event not handled.
            return model->setData(index, QVariant(!on), Qt::EditRole);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
