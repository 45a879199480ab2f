/*
 * Fills an antialiased, outline-free ellipse with `color` across the widget, oval if the frame is
 * not square; assigning `color` schedules no repaint.
 */
#include "CircleFrame.h"

#include <QPainter>

CircleFrame::CircleFrame(QWidget* parent) : QFrame(parent, Qt::WindowFlags()) {}

void CircleFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRect(0, 0, width(), height()));
}
