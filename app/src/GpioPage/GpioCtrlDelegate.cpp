/*
 * Puts switches into the GPIO table and carries values between them and the model. A user's change
 * arrives in commitAndCloseGpioEditor, whose commitData signal makes the view call setModelData;
 * that writes to the model and, on a refusal, reloads the switch through setEditorData. Going the
 * other way, the view calls setEditorData when the model reports a change. paint draws just the
 * text, hover fill and line, as the switches are widgets lying over their cells.
 */
#include "GpioCtrlDelegate.h"

#include <QPainter>

#include "GpioCtrlModel.h"
#include "TeskSwitchButton.h"

namespace {
const QColor kHover(31, 31, 31);
const QColor kLine(102, 102, 102);
}  // namespace

GpioCtrlDelegate::GpioCtrlDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* GpioCtrlDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int column = index.column();
    // The pin number column gets no editor; paint draws its text.
    if (column != 1 && column != 2) return nullptr;
    auto* editor = new TeskSwitchButton(parent);
    if (column == 1) {
        editor->setSwitchText("IN", "OUT");
        editor->setProperty("name", QString("switch_direction_%1").arg(index.row()));
        // DI/DO headers have fixed directions.
        if (const auto* model = qobject_cast<const GpioCtrlModel*>(index.model()); model && model->isDiDo())
            editor->setEnabled(false);
    } else {
        editor->setSwitchText("Low", "High");
        editor->setProperty("name", QString("switch_level_%1").arg(index.row()));
    }
    connect(editor, &TeskSwitchButton::notifySwitchValueChanged, this, &GpioCtrlDelegate::commitAndCloseGpioEditor);
    return editor;
}

// True in column 1 means OUT, so a level switch takes its enabled state from the direction cell of
// its own row.
void GpioCtrlDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* button = qobject_cast<TeskSwitchButton*>(editor);
    if (!button) return;
    if (index.column() == 1) {
        button->setSwitchValue(index.data().toBool());
    } else if (index.column() == 2) {
        button->setEnabled(true);
        button->setSwitchValue(index.data().toBool());
        // Only an output's level can be set.
        button->setEnabled(index.siblingAtColumn(1).data().toBool());
    }
}

void GpioCtrlDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* button = qobject_cast<TeskSwitchButton*>(editor);
    if (!button) return;
    // Refused: the switch shows what the pin still is. Not the other
    // segment: a click on the segment already selected is a request too.
    if (!model->setData(index, button->getSwitchValue(), Qt::EditRole)) setEditorData(editor, index);
}

QRect GpioCtrlDelegate::switchRect(const QRect& cell) {
    const QPoint c = cell.center();
    // QRect's two-point form includes both corners, hence the uneven offsets: a 300 x 40 cell at
    // 0,0 has its centre at 149,19, giving x 70 to 229 (160 wide) and y 6 to 33 (28 high).
    return QRect(QPoint(c.x() - 79, c.y() - 13), QPoint(c.x() + 80, c.y() + 14));
}

void GpioCtrlDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    if (index.column() == 1 || index.column() == 2) editor->setGeometry(switchRect(option.rect));
}

void GpioCtrlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    if (index.row() == hoverRow_) painter->fillRect(option.rect, kHover);
    if (index.column() == 0) {
        painter->setPen(Qt::white);
        painter->drawText(option.rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    }
    painter->setPen(kLine);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void GpioCtrlDelegate::commitAndCloseGpioEditor() {
    auto* editor = qobject_cast<QWidget*>(sender());
    if (!editor) return;
    emit commitData(editor);
    // The view leaves persistent editors open on closeEditor, so the switch stays in place.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
