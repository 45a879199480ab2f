/*
 * Edits one cell of a fan's curve and holds the typed value back until the field loses the focus.
 * A text change only updates pendingValue_; on focus out that is compared with startValue_, and a
 * difference goes to the model and is announced by notifyEdtValueChanged. Loading from the model
 * sets both values alike, so a field that is merely shown and left writes nothing.
 */
#include "FanCtrlEditorWidget.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "FanCtrlEventFilters.h"
#include "FanCtrlTableModel.h"

namespace {
const char* const kEditStyle =
    "QLineEdit{border: 1px solid #CCCCCC; color: #CCCCCC; font-size: 14px; font-family: Segoe UI; border-radius: 4px;"
    " background-color: #262626;}"
    "QLineEdit:hover{border: 1px solid #248DFF;}"
    "QLineEdit:disabled{border: 1px solid #666666; color: #666666;}"
    "QMenu{background-color: #262626; color: #F5F5F5; border: 1px solid #666666;}"
    "QMenu::item:selected{background-color: #3D3D3D;}";
}  // namespace

FanCtrlEditorWidget::FanCtrlEditorWidget(QWidget* parent, FanCtrlTableModel* model, int row, int column)
    : QWidget(parent), model_(model), row_(row), column_(column) {
    setObjectName("FanCtrlEdtWidget");
    resize(110, 58);
    setFont(QFont("Segoe UI", 14));
    // The margins and fixed parts add up to the size set above: 13 + 32 + 13 is 58 high, 90 + 20
    // is 110 wide.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 13, 0, 13);
    layout->setSpacing(0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("Editor");
    edit_->setFixedSize(90, 32);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setStyleSheet(kEditStyle);
    unit_ = new QLabel(column == 1 ? QString::fromUtf8("\u2103") : QStringLiteral("%"), this);
    unit_->setObjectName("EdtLabel");
    unit_->setFixedSize(20, 32);
    unit_->setStyleSheet("QLabel{color: #CCCCCC; font-size: 14px; font:Segoe UI ; background-color: #262626;}");
    layout->addWidget(edit_);
    layout->addWidget(unit_);
    layout->addStretch();

    auto* filter = new EditorEventFilter(this);
    edit_->installEventFilter(filter);
    connect(filter, &EditorEventFilter::notifyFilterEvent, this, &FanCtrlEditorWidget::gotFilterEvent);
    connect(edit_, &QLineEdit::textChanged, this, &FanCtrlEditorWidget::updateToModelData);
}

void FanCtrlEditorWidget::setEdtEnable(bool enable) { edit_->setEnabled(enable); }

bool FanCtrlEditorWidget::getEdtValue(int* value) const {
    bool ok = false;
    const int v = edit_->text().toInt(&ok, 10);
    // The 0 stored on failure looks like a typed 0, so callers must check the return value.
    if (value) *value = ok ? v : 0;
    return ok;
}

// Both ends are allowed: 200 passes as a temperature but not as a duty, where 100 is the last
// valid value.
bool FanCtrlEditorWidget::inRange(int value) const { return value >= 0 && value <= (column_ == 1 ? 255 : 100); }

void FanCtrlEditorWidget::restoreWidgetDataFromModel() {
    int temperature = 0;
    int duty = 0;
    // Without a model or a value for this row, the field keeps what it shows.
    if (!model_ || !model_->getData(row_, &temperature, &duty)) return;
    const int value = column_ == 1 ? temperature : duty;
    edit_->setText(QString::number(value));
    // What the field shows is what it would keep.
    pendingValue_ = value;
    startValue_ = value;
}

// Despite its name this leaves the model alone. Text that is no number or is out of range falls
// back to startValue_: in a duty field loaded with 40, typing 45 makes 45 pending, while 450 makes
// it 40 again, so leaving the field then writes nothing.
void FanCtrlEditorWidget::updateToModelData(QString text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    pendingValue_ = ok && inRange(value) ? value : startValue_;
}

void FanCtrlEditorWidget::gotFilterEvent(QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        startValue_ = pendingValue_;
        return;
    }
    if (event->type() != QEvent::FocusOut) return;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
    if (pendingValue_ == startValue_ || !model_) return;
    if (column_ == 1)
        model_->setData(row_, pendingValue_, -1);
    else
        model_->setData(row_, -1, pendingValue_);
    startValue_ = pendingValue_;
    emit notifyEdtValueChanged();
}
