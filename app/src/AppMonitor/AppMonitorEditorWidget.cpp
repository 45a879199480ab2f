/*
 * Wraps a line edit whose text is set and read as a number, and reports the end of an edit through
 * notifyEdtValueChanged. Two paths lead there: the line edit's editingFinished, and Return or
 * Enter caught by the key filter. The signal carries no value, so the receiver reads it with
 * getEdtValue.
 */
#include "AppMonitorEditorWidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "AppMonitorCellPlace.h"
#include "AppMonitorEditorEventFilter.h"

AppMonitorEditorWidget::AppMonitorEditorWidget(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)) {
    setObjectName("AppMonitorEditorWidget");
    resize(170, 60);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(14);
    setFont(f);

    edit_->setObjectName("AppMonitorEditor");
    edit_->setFixedSize(90, 32);
    placeFromLeadingEdge(this, edit_, 45);
    edit_->setAlignment(Qt::AlignCenter);
    // The pattern also accepts empty text, so an emptied field can still finish editing. It limits
    // typing only: setText bypasses the validator.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edit_));
    edit_->setStyleSheet(
        "QLineEdit{border: 1px solid #CCCCCC; color: #CCCCCC; font-size: 14px; font:Segoe UI ; border-radius: 4px; "
        "background-color: #262626;}\n"
        "QLineEdit::hover{ border: 1px solid #248DFF; border-radius: 4px;}\n"
        "QLineEdit::disabled{ border: 1px solid #666666; color: #666666; font-size: 14px; font:Segoe UI ; "
        "border-radius: 4px;}");

    auto* filter = new AppMonitorEditorEventFilter(this);
    edit_->installEventFilter(filter);
    connect(edit_, &QLineEdit::editingFinished, this, &AppMonitorEditorWidget::commitFinalValue);
    connect(filter, &AppMonitorEditorEventFilter::notifyEvent, this, &AppMonitorEditorWidget::gotFilterEvent);
}

void AppMonitorEditorWidget::setEdtValue(int value) { edit_->setText(QString::number(value)); }

// Base 10 is fixed, so "075" reads as 75. A null out is allowed when only the result matters.
bool AppMonitorEditorWidget::getEdtValue(int* out) const {
    bool ok = false;
    const int value = edit_->text().toInt(&ok, 10);
    if (out) *out = ok ? value : 0;
    return ok;
}

void AppMonitorEditorWidget::setEdtEnable(bool enable) { edit_->setEnabled(enable); }

// Other keys are ignored here and simply go on to the line edit.
void AppMonitorEditorWidget::gotFilterEvent(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    edit_->clearFocus();
    emit notifyEdtValueChanged();
}

void AppMonitorEditorWidget::commitFinalValue() { emit notifyEdtValueChanged(); }
