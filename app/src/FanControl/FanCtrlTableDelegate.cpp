/*
 * Draws the curve table's cells and supplies the input field that replaces the drawing while the
 * pointer is over a value. Painting and editing use the same FanCtrlEditorWidget, so a cell looks
 * alike in both states. Mouse moves reach editorEvent through the view and set the hovered cell,
 * while the open editor covers the cell and its Leave event comes through eventFilter. Both report
 * to the table widget by signal, and hoverRow_ and hoverColumn_ hold the one hovered cell, or -1
 * for none.
 */
#include "FanCtrlTableDelegate.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>

#include "FanCtrlEditorWidget.h"
#include "FanCtrlTableModel.h"

FanCtrlTableDelegate::FanCtrlTableDelegate(QObject* parent, QString name)
    : QStyledItemDelegate(parent), name_(std::move(name)) {}

void FanCtrlTableDelegate::setModeStepCount(FanCtrlModeType modeVersion, FanCtrlStepCount steps) {
    modeVersion_ = modeVersion;
    stepCount_ = steps;
}

// This only stores the flag; an editor already open takes it up at its next setEditorData.
void FanCtrlTableDelegate::setEdtEnable(bool enable) { editEnabled_ = enable; }

void FanCtrlTableDelegate::receivedEdtDataChanged() { emit notifySettingChanged(); }

void FanCtrlTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= stepCount_) return;
    const QRect cell = option.rect;
    const int column = index.column();
    // The field takes a non-const model because it can write to it, though this throw-away one
    // only reads.
    auto* model = qobject_cast<FanCtrlTableModel*>(const_cast<QAbstractItemModel*>(index.model()));
    if ((column == 1 || column == 2) && model) {
        // Every value looks like its input field; a throw-away one is drawn.
        // A widget renders into a paint device, not into a painter already
        // painting a widget, so the painter stops for it and starts again.
        FanCtrlEditorWidget field(nullptr, model, index.row(), column);
        field.restoreWidgetDataFromModel();
        field.setEdtEnable(editEnabled_);
        field.resize(cell.size());
        QPaintDevice* device = painter->device();
        const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
        // The transform yields device pixels while render expects logical ones, hence the
        // division: at a ratio of 1.5, a device x of 1170 becomes 780.
        const QPoint offset = (painter->deviceTransform().map(QPointF(cell.topLeft())) / ratio).toPoint();
        painter->end();
        // DrawChildren alone paints the line edit and unit label without the field's own window
        // background.
        field.render(device, offset, QRegion(0, 0, cell.width(), cell.height()), QWidget::DrawChildren);
        // Starting again resets the pen and font, so the drawing below sets its own.
        painter->begin(device);
    }
    painter->save();
    // The first row adds the top line and every row but the last a bottom line, so four points
    // give one top line and three separators.
    if (index.row() == 0) {
        painter->setPen(QColor(160, 160, 160));
        painter->drawLine(cell.topLeft(), cell.topRight());
    }
    if (index.row() < stepCount_ - 1) {
        painter->setPen(QColor(102, 102, 102));
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    }
    if (column == 0) {
        painter->setFont(QFont("Segoe UI", 12));
        painter->setPen(QColor("#F5F5F5"));
        const QRect text(cell.x() + 20, cell.y(), cell.width(), cell.height());
        painter->drawText(text, int(option.displayAlignment), index.data(Qt::DisplayRole).toString());
    }
    painter->restore();
}

QWidget* FanCtrlTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    auto* model = qobject_cast<FanCtrlTableModel*>(const_cast<QAbstractItemModel*>(index.model()));
    // The cast yields null for any other model class, and such a cell, like one in columns 0 and
    // 3, gets the default editor instead.
    if ((index.column() == 1 || index.column() == 2) && index.row() >= 0 && index.row() < kMaxCurvePoints && model) {
        auto* field = new FanCtrlEditorWidget(parent, model, index.row(), index.column());
        field->setGeometry(option.rect);
        field->setEdtEnable(editEnabled_);
        connect(field, &FanCtrlEditorWidget::notifyEdtValueChanged, this, &FanCtrlTableDelegate::receivedEdtDataChanged);
        return field;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// The view calls this when an editor opens and when its cell's data changes, so an open field
// follows the model.
void FanCtrlTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* field = qobject_cast<FanCtrlEditorWidget*>(editor)) {
        field->restoreWidgetDataFromModel();
        field->setEdtEnable(editEnabled_);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void FanCtrlTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* field = qobject_cast<FanCtrlEditorWidget*>(editor);
    auto* table = qobject_cast<FanCtrlTableModel*>(model);
    if (!field || !table) return;
    int value = 0;
    // Text that is no number or is out of range is dropped and the model keeps its value; a duty
    // of 101 ends here.
    if (!field->getEdtValue(&value) || !field->inRange(value)) return;
    if (index.column() == 1)
        table->setData(index.row(), value, -1);
    else if (index.column() == 2)
        table->setData(index.row(), -1, value);
}

bool FanCtrlTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() == QEvent::MouseMove && model && index.isValid() &&
        (index.column() == 1 || index.column() == 2)) {
        // Leave goes out for the old cell before over for the new one, so the first editor is
        // closed before the next opens. Moving from row 0, column 1 to column 2 sends leave (0,
        // 1), then over (0, 2). Further moves in the same cell send nothing.
        if (hoverRow_ != -1 && (hoverRow_ != index.row() || hoverColumn_ != index.column())) {
            emit notifyEditorMouseLeave(hoverRow_, hoverColumn_);
            hoverRow_ = hoverColumn_ = -1;
        }
        if (hoverRow_ == -1) {
            hoverRow_ = index.row();
            hoverColumn_ = index.column();
            lastMouse_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            emit notifyEditorMouseOver(hoverRow_, hoverColumn_);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The view installs its delegate as event filter on the editors it opens, which is how their Leave
// events get here.
bool FanCtrlTableDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Leave && hoverRow_ != -1) {
        int row = hoverRow_;
        int column = hoverColumn_;
        // The cell under the last pointer position over the view.
        if (auto* editor = qobject_cast<QWidget*>(watched)) {
            for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget()) {
                if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                    const QModelIndex at = view->indexAt(lastMouse_);
                    // If the point lies outside all cells, the hovered cell kept above is reported
                    // instead.
                    if (at.isValid()) {
                        row = at.row();
                        column = at.column();
                    }
                    break;
                }
            }
        }
        // Cleared before the signal, so that a further Leave raised while the editor closes finds
        // no hovered cell and is not reported again.
        hoverRow_ = hoverColumn_ = -1;
        emit notifyEditorMouseLeave(row, column);
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
