/*
 * Draws the table's cells and steers which time cell has a live editor. A time cell without one is
 * painted by building the same editor widget, filling it from the model and rendering it, so both
 * look alike. When the pointer moves onto a cell, editorEvent asks the page by signal to close the
 * previous editor and open a new one; eventFilter asks for the close when the pointer leaves after
 * an edit. editorRow_ and editorColumn_ hold the cell concerned, -1 for none, and tie these paths
 * together.
 */
#include "PwrSchDelegate.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "PwrSchEditors.h"
#include "PwrSchEventFilters.h"
#include "PwrSchModel.h"
#include "PwrSchTaskController.h"
#include "TeskComboBox.h"

namespace {

// An index gives its model as const, but the editors also store into it, hence the cast. Another
// kind of model gives null, which callers must check.
PwrSchModel* scheduleModel(const QModelIndex& index) {
    return qobject_cast<PwrSchModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

bool isTimeCell(const QModelIndex& index) {
    return index.isValid() && (index.column() == 1 || index.column() == 2) && index.row() >= 0 &&
           index.row() < kPwrSchDays;
}

QAbstractItemView* viewOf(QWidget* editor) {
    // Starts at the parent: an editor sits in the view's viewport, whose parent is the view. A
    // null editor gives null.
    for (QWidget* w = editor ? editor->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) return view;
    return nullptr;
}

}  // namespace

PwrSchDelegate::PwrSchDelegate(QObject* parent, PwrSchTaskController* controller)
    : QStyledItemDelegate(parent), controller_(controller) {
    if (parent) {
        const QMetaObject* page = parent->metaObject();
        // indexOfSlot wants the normalized form, so the signature has no space after the comma.
        if (page->indexOfSlot("handleEditorMouseOver(int,int)") >= 0)
            connect(this, SIGNAL(notifyEditorMouseOver(int, int)), parent, SLOT(handleEditorMouseOver(int, int)));
        if (page->indexOfSlot("handleEditorMouseLeave(int,int)") >= 0)
            connect(this, SIGNAL(notifyEditorMouseLeave(int, int)), parent, SLOT(handleEditorMouseLeave(int, int)));
    }
    if (controller_) {
        connect(this, &PwrSchDelegate::reqPwrSchBootupIsSuppoted, controller_,
                &PwrSchTaskController::checkPwrSchBootupSuppoted);
        connect(controller_, &PwrSchTaskController::returnBootupIsSuppoted, this,
                &PwrSchDelegate::gotPwrSchBootupIsSuppoted);
    }
}

// The page connects its repaint after this slot, so the cells are drawn again with the new value.
void PwrSchDelegate::gotPwrSchBootupIsSuppoted(bool isSupported) { bootupSupported_ = isSupported; }

// Connected to the power-off editor's filter only; the flag is what lets a Leave close the open
// editor in eventFilter.
void PwrSchDelegate::onEditingNotified() { editing_ = true; }

void PwrSchDelegate::paintWidget(QWidget* widget, QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex&) const {
    // A widget renders into a paint device, not into a painter already
    // painting one: the painter stops for it and starts again.
    const QRect cell = option.rect;
    widget->setGeometry(cell);
    QPaintDevice* device = painter->device();
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    // render takes its offset in logical pixels, while deviceTransform gives device pixels. At
    // ratio 2 a cell at (175, 60) that maps to (350, 120) is divided back to (175, 60).
    const QPoint offset = (painter->deviceTransform().map(QPointF(cell.topLeft())) / ratio).toPoint();
    painter->end();
    // DrawChildren alone leaves out the widget's own background, so the hover fill beneath stays
    // visible.
    widget->render(device, offset, QRegion(0, 0, cell.width(), cell.height()), QWidget::DrawChildren);
    // begin resets the painter, so a pen or font set before this call is not kept.
    painter->begin(device);
}

void PwrSchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    const QRect cell = option.rect;
    // Filled first, since the editor's picture and the lines go on top of it.
    if (index.row() == hoverRow_) painter->fillRect(cell, hoverColor_);

    PwrSchModel* model = scheduleModel(index);
    if (model && isTimeCell(index) && !isEditorCell(index)) {
        // Every time cell shows what its editor would: a throw-away one.
        if (index.column() == 1) {
            // Lives on the stack without a parent and is never shown, so it is gone as soon as its
            // picture is drawn.
            PowerOnEditorWidget editor(nullptr, model, index.row(), 1, bootupSupported_);
            editor.restoreWidgetDataFromModel();
            paintWidget(&editor, painter, option, index);
        } else {
            PowerOffEditorWidget editor(nullptr, model, index.row(), 2);
            editor.restoreWidgetDataFromModel();
            paintWidget(&editor, painter, option, index);
        }
    }

    // Saved only here, after paintWidget, because ending the painter there would lose a state
    // saved earlier.
    painter->save();
    // Every row draws its bottom line; the first one also needs a top line, as no row above
    // supplies it.
    if (index.row() == 0) {
        painter->setPen(QColor(160, 160, 160));
        painter->drawLine(cell.topLeft(), cell.topRight());
    }
    painter->setPen(QColor(102, 102, 102));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (index.column() == 0) {
        painter->setFont(QFont("Segoe UI", 10));
        painter->setPen(QColor("#F5F5F5"));
        painter->drawText(cell.adjusted(20, 0, 0, 0), int(option.displayAlignment),
                          index.data(Qt::DisplayRole).toString());
    }
    painter->restore();
}

QWidget* PwrSchDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    PwrSchModel* model = scheduleModel(index);
    if (!model || !isTimeCell(index)) return QStyledItemDelegate::createEditor(parent, option, index);
    QWidget* editor = nullptr;
    if (index.column() == 1) {
        editor = new PowerOnEditorWidget(parent, model, index.row(), 1, bootupSupported_);
    } else {
        auto* off = new PowerOffEditorWidget(parent, model, index.row(), 2);
        connect(off->editingFilter(), &PowerOffEditorEventFilter::notifyEditing, this,
                &PwrSchDelegate::onEditingNotified);
        editor = off;
    }
    editor->setGeometry(option.rect);
    return editor;
}

// The schedule editors got their model, row and column when they were made, so index matters only
// to the base class.
void PwrSchDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* on = qobject_cast<PowerOnEditorWidget*>(editor)) {
        on->setFocusPolicy(Qt::StrongFocus);
        on->restoreWidgetDataFromModel();
    } else if (auto* off = qobject_cast<PowerOffEditorWidget*>(editor)) {
        off->setFocusPolicy(Qt::StrongFocus);
        off->restoreWidgetDataFromModel();
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void PwrSchDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* on = qobject_cast<PowerOnEditorWidget*>(editor))
        on->storeWidgetDataToModel();
    else if (auto* off = qobject_cast<PowerOffEditorWidget*>(editor))
        off->storeWidgetDataToModel();
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

bool PwrSchDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() == QEvent::MouseMove && isTimeCell(index) && !isEditorCell(index)) {
        // The old cell is given up before the new one is recorded, which keeps one hover editor at
        // a time. Moving from row 2 to row 3 in column 1 sends leave (2, 1) and then over (3, 1).
        if (editorRow_ != -1) {
            emit notifyEditorMouseLeave(editorRow_, editorColumn_);
            editorRow_ = editorColumn_ = -1;
        }
        // Recorded before the signal, because the page opens the editor inside that emit.
        editorRow_ = index.row();
        editorColumn_ = index.column();
        // Kept for eventFilter, since a Leave event carries no position.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        pointerX_ = at.x();
        pointerY_ = at.y();
        emit notifyEditorMouseOver(editorRow_, editorColumn_);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool PwrSchDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    // Without a surrounding view, as for an object that is not a widget, only the base filter
    // runs.
    if (QAbstractItemView* view = viewOf(editor)) {
        // An open event list belongs to the editor: it stays.
        if (auto* off = qobject_cast<PowerOffEditorWidget*>(editor);
            off && off->comboBox()->view() && off->comboBox()->view()->isVisible())
            return false;
        // A Leave without an edit closes nothing: the editor then stays until the pointer enters
        // another time cell.
        if (event->type() == QEvent::Leave && editing_ && editorRow_ != -1) {
            editing_ = false;
            // Finds the cell from the position where the pointer entered it; a point outside the
            // cells gives (-1, -1).
            const QModelIndex at = view->indexAt(QPoint(pointerX_, pointerY_));
            emit notifyEditorMouseLeave(at.row(), at.column());
            editorRow_ = editorColumn_ = -1;
        }
    }
    // The base filter handles the editing keys and the loss of focus. The early return for an open
    // list skips it, so focus moving to the list does not end the editing.
    return QStyledItemDelegate::eventFilter(watched, event);
}
