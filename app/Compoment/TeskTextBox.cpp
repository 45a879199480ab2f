/*
 * Wraps a line edit and an error label in one widget and tells the page when to check the text.
 * Text changes only switch the clear button; finishing an edit, clearing and the pointer leaving
 * emit TriggerValidator. The check itself is the page's task, which answers through setErrorText.
 */
#include "TeskTextBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TeskTextBox::TeskTextBox(QWidget* parent) : QWidget(parent) {
    // Made with the box's parent first; the layout moves them into the box.
    lineEdit_ = new QLineEdit(parent);
    errorLabel_ = new QLabel(parent);
    layout_ = new QVBoxLayout(this);
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so the spare height is above the line edit. In a box of fixed
    // height the edit moves up when the error line appears below it.
    layout_->addStretch();
    layout_->addWidget(lineEdit_);
    layout_->addWidget(errorLabel_);
    setFocusPolicy(Qt::StrongFocus);
    lineEdit_->setMinimumHeight(32);
    errorLabel_->hide();

    clearAction_ = lineEdit_->addAction(QIcon(":/resources/images/close.png"), QLineEdit::TrailingPosition);
    // The line edit starts empty and textChanged has not fired yet, so the button has to be hidden
    // by hand.
    clearAction_->setVisible(false);

    // Set on the box, the sheet reaches its children: the edit, the error label and the edit's
    // context menu.
    setStyleSheet(
        "QLineEdit {background-color: transparent;border: 1px solid #F5F5F5;color: #F5F5F5;border-radius: "
        "4px;padding-left: 12px;}"
        "QLineEdit:hover {border: 1px solid #61ADFF;}"
        "QLineEdit:pressed {border: 1px solid #248DFF;}"
        "QLineEdit:disabled {border: 1px solid #666666;color: #666666;}"
        "QLineEdit[text=\"\"] {color: #CCCCCC;}"
        "QLabel {color: #E75B4B;background-color: transparent;}"
        "QMenu {background-color: transparent;border-radius: 4px;}"
        "QMenu::item {color: #E0E0E0;background-color: transparent;padding: 5px 20px 5px 10px;margin: 1px;}"
        "QMenu::item:selected {background-color: #248DFF;color: #F5F5F5;border-radius: 3px;}"
        "QMenu::item:disabled {color: #666666;background-color: transparent;}"
        "QMenu::separator {height: 1px;background: #555555;margin-left: 10px;margin-right: 10px;margin-top: "
        "5px;margin-bottom: 5px;}");

    connect(clearAction_, &QAction::triggered, this, &TeskTextBox::editCleared);
    connect(lineEdit_, &QLineEdit::textChanged, this, &TeskTextBox::editChanged);
    connect(lineEdit_, &QLineEdit::editingFinished, this, &TeskTextBox::editFinished);
}

QString TeskTextBox::placeholderText() const { return lineEdit_->placeholderText(); }
void TeskTextBox::setPlaceholderText(QString text) { lineEdit_->setPlaceholderText(text); }
QString TeskTextBox::editText() const { return lineEdit_->text(); }
// setText emits textChanged but not editingFinished, so the clear button follows while no check is
// asked for.
void TeskTextBox::setEditText(QString text) { lineEdit_->setText(text); }
QString TeskTextBox::errorText() const { return errorLabel_->text(); }
QString TeskTextBox::inputMask() const { return lineEdit_->inputMask(); }
void TeskTextBox::setInputMask(QString mask) { lineEdit_->setInputMask(mask); }

void TeskTextBox::editChanged(QString text) { clearAction_->setVisible(!text.isEmpty()); }

void TeskTextBox::editFinished() { emit TriggerValidator(); }

void TeskTextBox::editCleared() {
    // Emits textChanged if there was text, and editChanged then hides the clear button.
    lineEdit_->clear();
    // The old error goes before the signal, so an error the page sets in reply, such as for a
    // required field, stays visible.
    setErrorText("");
    emit TriggerValidator();
}

void TeskTextBox::setErrorText(QString text) {
    errorLabel_->setText(text);
    // A hidden label takes no room in the layout, so an empty text also removes the error line's
    // height.
    errorLabel_->setVisible(!text.isEmpty());
}

// The box itself accepts focus by tab or click and hands the event on. sendEvent delivers it at
// once and does not take ownership.
void TeskTextBox::focusInEvent(QFocusEvent* event) { QCoreApplication::sendEvent(lineEdit_, event); }

void TeskTextBox::focusOutEvent(QFocusEvent* event) { QCoreApplication::sendEvent(lineEdit_, event); }

void TeskTextBox::leaveEvent(QEvent* event) {
    // Sent on each leave, even if the text did not change, so the page's check must bear being
    // repeated.
    emit TriggerValidator();
    event->accept();
}
