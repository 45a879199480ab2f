// A label that reports presses and pointer rests instead of handling them.
#pragma once

#include <QLabel>

class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    // The flags are not passed on: the label is never a window of its own.
    explicit ClickableLabel(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

signals:
    void clicked();
    void showToolTip();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
