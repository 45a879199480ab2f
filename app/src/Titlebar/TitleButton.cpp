/*
 * Turns hover and mouse events into a style sheet change followed by a signal; a press already
 * counts as the click, and a release resets the look just as the pointer leaving does.
 */
#include "TitleButton.h"

#include <QEvent>

TitleButton::TitleButton(QWidget* parent, Qt::WindowFlags f) : QLabel(parent, f) {
    // Without this attribute Qt sends no hover events, and hoverEnter() would not be reached from
    // event().
    setAttribute(Qt::WA_Hover, true);
}

void TitleButton::hoverEnter() {
    setStyleSheet("background-color: #4D4D4D;");
    emit entered();
}

void TitleButton::hoverLeave() {
    setStyleSheet(QString());
    emit leaved();
}

void TitleButton::mousePress() {
    setStyleSheet("background-color: #0051A8;");
    emit clicked();
}

bool TitleButton::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePress();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::HoverLeave:
            hoverLeave();
            return true;
        case QEvent::HoverEnter:
            hoverEnter();
            return true;
        default:
            return QWidget::event(event);
    }
}
