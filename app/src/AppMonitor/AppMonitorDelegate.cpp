/*
 * Draws the table's cells from model data and turns mouse movement over them into requests to open
 * or close editors. paint picks a painter by column: the check box, name and switches are drawn
 * directly, while the time-out and restart cells are rendered from hidden widgets. A mouse move
 * over one of those two cells is recorded in the tracked fields and announced with
 * notifyEditorMouseOver; committing a time-out or leaving a restart cell clears them and emits
 * notifyEditorMouseLeave. Finished edits reach the model through setModelData and switch clicks
 * through editorEvent, both ending in setData.
 */
#include "AppMonitorDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "AppMonitorComboBoxWidget.h"
#include "AppMonitorEditorWidget.h"
#include "AppMonitorModel.h"
#include "AppMonitorPainting.h"
#include "CellRects.h"
#include "TeskComboBox.h"

// The extern declarations in the header give these two external linkage; a namespace-scope const
// would otherwise be local to this file.
const QColor TextColor(245, 245, 245);
const QColor RowHoverColor(31, 31, 31);

namespace {

// The colours have to match the swatches of the status legend. A state outside the three named
// ones gets the legend's grey for Not Monitored.
QColor stateColour(int state) {
    switch (state) {
        case RUNNING: return QColor("#248DFF");
        case NOT_RUNNING: return QColor("#FAE57D");
        case NOT_RESPONDING: return QColor("#E75B4B");
        default: return QColor("#666666");
    }
}

// Goes by way of text, so it takes a number or a string: 120 and "120" both give 120. Empty or
// non-numeric data, as from an invalid index, gives 0.
int displayInt(const QModelIndex& index) {
    bool ok = false;
    const int value = index.data(Qt::DisplayRole).toString().toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

// The connections are made by slot name and checked only at run time, so a parent has to declare
// all three slots with these exact signatures; a renamed slot would still compile but no editor
// would open.
AppMonitorDelegate::AppMonitorDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    if (parent) {
        // The page opens and closes the editors and repaints its table.
        connect(this, SIGNAL(notifyEditorMouseOver(int, int)), parent, SLOT(handleEditorMouseOver(int, int)));
        connect(this, SIGNAL(notifyEditorMouseLeave(int, int)), parent, SLOT(handleEditorMouseLeave(int, int)));
        connect(this, SIGNAL(notifyTableViewportUpdate()), parent, SLOT(receivedViewportUpdate()));
    }
}

// Defined here, where both editor classes are complete, because the unique_ptr members cannot
// delete a type that is only forward declared.
AppMonitorDelegate::~AppMonitorDelegate() = default;

// Asks the model directly when it is an AppMonitorModel. Behind another model, such as a proxy, it
// reads the row's Monitor column instead.
bool AppMonitorDelegate::rowMonitored(const QModelIndex& index) {
    const auto* model = qobject_cast<const AppMonitorModel*>(index.model());
    if (model) return model->getMonitoringEnabled(index.row());
    return index.siblingAtColumn(AppMonitorModel::ColMonitor).data().toBool();
}

// A row of -1 lets the next mouse move claim a cell. trackedPos_ can stay stale, as it is read
// only while trackedRow_ is not negative.
void AppMonitorDelegate::clearTracked() {
    trackedRow_ = -1;
    trackedColumn_ = -1;
}

void AppMonitorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    QStyleOptionViewItem opt(option);
    // All three groups are set so the text keeps its colour when the window is inactive or the
    // table disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        opt.palette.setColor(group, QPalette::Text, TextColor);
    // Filled before the cell's content, which would otherwise be painted over.
    if (index.row() == hoverRow_) {
        opt.palette.setColor(QPalette::Highlight, RowHoverColor);
        painter->fillRect(opt.rect, RowHoverColor);
    }
    // The state column has no case of its own: its value appears as the dot in the name cell, and
    // the cell gets just the bottom line.
    switch (index.column()) {
        case AppMonitorModel::ColSelect: paintCheckBox(painter, opt); break;
        case AppMonitorModel::ColName: paintName(painter, opt, index); break;
        case AppMonitorModel::ColTimeOut:
            // The open editor covers the tracked cell.
            if (!(trackedColumn_ == AppMonitorModel::ColTimeOut && trackedRow_ == index.row()))
                paintTimeOut(painter, opt, index);
            break;
        case AppMonitorModel::ColRestart: paintRestart(painter, opt, index); break;
        case AppMonitorModel::ColLed: paintLedSwitch(painter, opt, index); break;
        case AppMonitorModel::ColMonitor: paintMonitorSwitch(painter, opt, index); break;
        default: break;
    }
    // Drawn last so no content covers it. bottomLeft is still inside the cell: one starting at y 0
    // with height 60 has its line at y 59.
    painter->setPen(QColor("#666666"));
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->restore();
}

// The tick mirrors the selection of the cell; the model stores no checked value for this column.
void AppMonitorDelegate::paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option) const {
    appmonitorpaint::checkBox(painter, option.rect, option.state & QStyle::State_Enabled,
                              option.state & QStyle::State_MouseOver, option.state & QStyle::State_Selected);
}

void AppMonitorDelegate::paintName(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // The state lives in another column of the same row, so the dot's colour is fetched through
    // the sibling index.
    const QColor colour = stateColour(index.siblingAtColumn(AppMonitorModel::ColState).data().toInt());
    // Keeps the antialiasing and the brush of the dot from reaching the text and the bottom line.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(colour);
    painter->setBrush(colour);
    painter->drawEllipse(cellrects::leadingDot(option.rect, option.direction));
    painter->restore();
    painter->setPen(TextColor);
    // An option may come without a widget; the application's style then stands in.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // With NoRole the text takes the painter's current pen, which is why TextColor is set just
    // before; the palette's colour is not consulted.
    style->drawItemText(painter, cellrects::text(option.rect, 42, option.direction), Qt::AlignLeft | Qt::AlignVCenter,
                        option.palette, true, index.data().toString(), QPalette::NoRole);
}

// One hidden editor serves every row, so value and enabled state are set again before each
// rendering; skipping either would show the previously painted row's. Setting the text this way
// does not raise editingFinished, so painting never commits a value.
void AppMonitorDelegate::paintTimeOut(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    auto& editor = timeOutPicture_;
    if (!editor) editor = std::make_unique<AppMonitorEditorWidget>();
    editor->setEdtValue(displayInt(index));
    editor->setEdtEnable(rowMonitored(index));
    paintWidget(editor.get(), painter, option, index);
}

// Works like paintTimeOut, with the combo box widget filled from the restart column.
void AppMonitorDelegate::paintRestart(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    auto& editor = restartPicture_;
    if (!editor) editor = std::make_unique<AppMonitorComboBoxWidget>();
    editor->showFailureMax(index.data().toInt());
    editor->setComboBoxEnable(rowMonitored(index));
    paintWidget(editor.get(), painter, option, index);
}

void AppMonitorDelegate::paintLedSwitch(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    // An unmonitored application's LED feedback cannot change: drawn disabled.
    const bool monitored = rowMonitored(index);
    // The on or off position still comes from the record, so a disabled switch shows the choice
    // that was kept.
    appmonitorpaint::pillSwitch(painter, option.rect, monitored && (option.state & QStyle::State_Enabled),
                                monitored && (option.state & QStyle::State_MouseOver), index.data().toBool());
}

void AppMonitorDelegate::paintMonitorSwitch(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    appmonitorpaint::pillSwitch(painter, option.rect, option.state & QStyle::State_Enabled,
                                option.state & QStyle::State_MouseOver, index.data().toBool());
}

void AppMonitorDelegate::paintWidget(QWidget* widget, QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex&) const {
    // Drawn through a picture of the widget, so the painter keeps its state.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    widget->setLayoutDirection(option.direction);  // the view's, as its editors take it
    widget->setGeometry(option.rect);
    // The widget is never shown, and showing is what normally applies the style sheet; without
    // this the picture could miss its styling.
    widget->ensurePolished();
    // The picture is sized in device pixels and then told its ratio: a 170 x 60 cell at ratio 1.5
    // gets 255 x 90 pixels but is still drawn 170 x 60.
    QPixmap picture(option.rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined; a transparent start also lets the hovered row's fill
    // show through.
    picture.fill(Qt::transparent);
    // DrawChildren alone leaves out the widget's own window background, which would hide that
    // fill.
    widget->render(&picture, QPoint(), QRegion(0, 0, option.rect.width(), option.rect.height()),
                   QWidget::DrawChildren);
    painter->drawPixmap(option.rect.topLeft(), picture);
}

// The view's viewport, passed as parent, owns the editor. Both commit slots find their editor
// through sender(), so these signals have to stay connected directly to them.
QWidget* AppMonitorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    switch (index.column()) {
        case AppMonitorModel::ColTimeOut: {
            auto* editor = new AppMonitorEditorWidget(parent);
            connect(editor, &AppMonitorEditorWidget::notifyEdtValueChanged, this,
                    &AppMonitorDelegate::commitAndCloseTimeoutEditor);
            return editor;
        }
        case AppMonitorModel::ColRestart: {
            auto* editor = new AppMonitorComboBoxWidget(parent);
            connect(editor, &AppMonitorComboBoxWidget::notifyComboBoxActivated, this,
                    &AppMonitorDelegate::commitAndCloseRestartEditor);
            return editor;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

// An unmonitored row's editor shows its value but is disabled. The literal columns 3 and 4 have to
// stay in step with ColTimeOut and ColRestart, on which createEditor decides the editor's type.
void AppMonitorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const auto* model = qobject_cast<const AppMonitorModel*>(index.model());
    const bool monitored = model && model->getMonitoringEnabled(index.row());
    if (auto* timeOut = qobject_cast<AppMonitorEditorWidget*>(editor); timeOut && index.column() == 3) {
        timeOut->setEdtValue(displayInt(index));
        timeOut->setEdtEnable(monitored);
    } else if (auto* restart = qobject_cast<AppMonitorComboBoxWidget*>(editor); restart && index.column() == 4) {
        restart->showFailureMax(index.data().toInt());
        restart->setComboBoxEnable(monitored);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

// No range is checked here. getEdtValue writes its output even on failure, so an emptied time-out
// field is sent to the model as 0, not -1.
void AppMonitorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* timeOut = qobject_cast<AppMonitorEditorWidget*>(editor); timeOut && index.column() == 3) {
        int value = -1;
        timeOut->getEdtValue(&value);
        model->setData(index, value, Qt::EditRole);
    } else if (index.column() == 4) {
        if (auto* restart = qobject_cast<AppMonitorComboBoxWidget*>(editor)) {
            int value = -1;
            restart->getCurrentComboData(&value);
            model->setData(index, value, Qt::EditRole);
        }
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void AppMonitorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

// Runs only as a slot of the editor's signal; called directly, sender() is null and nothing
// happens. The commit comes before the close because the view still needs the editor to read its
// value. Clearing the tracked cell then lets pointing open editors again.
void AppMonitorDelegate::commitAndCloseTimeoutEditor() {
    auto* editor = qobject_cast<QWidget*>(sender());
    if (!editor) return;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    clearTracked();
    emit notifyEditorMouseLeave(-1, -1);
}

// Unlike the time-out version this keeps the cell tracked and reports no leave, so the cell is
// given up later, when the pointer moves off it.
void AppMonitorDelegate::commitAndCloseRestartEditor() {
    auto* editor = qobject_cast<QWidget*>(sender());
    if (!editor) return;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool AppMonitorDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const int r = index.row();
    const int c = index.column();
    if (c == AppMonitorModel::ColLed && !index.siblingAtColumn(AppMonitorModel::ColMonitor).data().toBool())
        return true;  // an unmonitored application's LED switch takes no input
    if ((c == AppMonitorModel::ColLed || c == AppMonitorModel::ColMonitor) &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The toggle needs a left-button release inside the drawn switch, not just anywhere in the
        // cell. A stored true is sent as false, and the other way round.
        if (mouse->button() == Qt::LeftButton &&
            appmonitorpaint::switchRect(option.rect).contains(mouse->position().toPoint()))
            return model->setData(index, !index.data().toBool(), Qt::EditRole);
    }
    if (event->type() == QEvent::MouseMove && model && r >= 0 && c >= 0 &&
        (c == AppMonitorModel::ColTimeOut || c == AppMonitorModel::ColRestart)) {
        // The hovered row is stored before the repaint is requested, so the fill follows the
        // pointer.
        hoverRow_ = r;
        emit notifyTableViewportUpdate();
        // While a time-out is being edited no other editor opens.
        if (trackedColumn_ != AppMonitorModel::ColTimeOut) {
            // Opening and closing take separate moves. With the restart cell of row 2 tracked, a
            // move over row 3 only clears it and signals the leave; the next move there finds
            // trackedRow_ at -1 and opens row 3's editor.
            if (trackedRow_ < 0) {
                trackedRow_ = r;
                trackedColumn_ = c;
                // Viewport coordinates, kept so that eventFilter can look the cell up again with
                // indexAt.
                trackedPos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
                emit notifyEditorMouseOver(r, c);
                return true;
            }
            if (trackedRow_ != r || trackedColumn_ != c) {
                clearTracked();
                emit notifyEditorMouseLeave(-1, -1);
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The view installs its delegate as event filter on the editors it opens, which is how their Leave
// events arrive here. Only the restart column reacts; a time-out editor stays until its value is
// committed.
bool AppMonitorDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::Leave && trackedRow_ >= 0) {
        auto* editor = qobject_cast<QWidget*>(object);
        // The event carries no index, so the view is reached through the parents: the editor sits
        // in the viewport, and the viewport in the view.
        QWidget* viewport = editor ? editor->parentWidget() : nullptr;
        auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (view) {
            const QModelIndex at = view->indexAt(trackedPos_);
            if (at.column() == AppMonitorModel::ColRestart) {
                // A restart editor stays while its list is dropped down.
                auto* restart = qobject_cast<AppMonitorComboBoxWidget*>(object);
                const bool listOpen = object->objectName() == QLatin1String("AppMonitorComboBoxWidget") && restart &&
                                      restart->comboBox()->view()->isVisible();
                if (!listOpen) {
                    // Cleared before the signal, so a receiver asking for trackedRow() already
                    // gets -1.
                    clearTracked();
                    emit notifyEditorMouseLeave(at.row(), AppMonitorModel::ColRestart);
                }
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
