// The kit's slim scroll bar: a light handle on a clear groove that gains a
// dark track while the pointer is over it.
#pragma once

#include <QScrollBar>

class TeskScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit TeskScrollBar(QWidget* parent = nullptr);
    TeskScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Qt::Orientation orientation_;
};
