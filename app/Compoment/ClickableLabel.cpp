#include "ClickableLabel.h"

#include <QEvent>

ClickableLabel::ClickableLabel(QWidget* parent, Qt::WindowFlags) : QLabel(parent) {}

bool ClickableLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The owner shows its own tool tip; the standard one stays away.
        emit showToolTip();
        return true;
    }
    return QWidget::event(event);
}

void ClickableLabel::mousePressEvent(QMouseEvent*) { emit clicked(); }
