// A small dot that blinks between two colours every 500 ms while it is
// visible (the alternating LED in the LED legend).
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

class AnimateWidget : public QWidget {
    Q_OBJECT
public:
    AnimateWidget(QColor first, QColor second, QWidget* parent = nullptr);

    // One blink step: repaint in the other colour, next step in 500 ms.
    void setWidgetStyle();

    bool phase() const { return phase_; }
    int steps() const { return steps_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor first_;
    QColor second_;
    bool phase_ = false;
    int steps_ = 0;
    // The one pending step: a show restarts it and a hide stops it, so
    // hiding and showing again never leaves a second chain of steps.
    QTimer* stepTimer_;
};
