/*
 * Blinks by a chain of single-shot timers: each step flips phase_ and, while the widget is
 * visible, starts the next. Showing the widget starts the chain and hiding it stops it.
 */
#include "animatewidget.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kStepMs = 500;
}

AnimateWidget::AnimateWidget(QColor first, QColor second, QWidget* parent)
    : QWidget(parent), first_(first), second_(second), stepTimer_(new QTimer(this)) {
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(kStepMs);
    connect(stepTimer_, &QTimer::timeout, this, &AnimateWidget::setWidgetStyle);
    // Not visible yet, so no timer starts, but phase_ becomes true and the first paint uses
    // first_.
    setWidgetStyle();
}

void AnimateWidget::setWidgetStyle() {
    // Only schedules the paint, which therefore sees the phase flipped on the next line.
    update();
    phase_ = !phase_;
    ++steps_;
    if (isVisible()) stepTimer_->start();
}

void AnimateWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    stepTimer_->start();
}

void AnimateWidget::hideEvent(QHideEvent* event) {
    stepTimer_->stop();
    QWidget::hideEvent(event);
}

void AnimateWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = phase_ ? first_ : second_;
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawEllipse(rect());
}
