// A filled coloured dot over the whole frame; the owner sets `color`.
#pragma once

#include <QColor>
#include <QFrame>

class CircleFrame : public QFrame {
    Q_OBJECT

public:
    explicit CircleFrame(QWidget* parent = nullptr);

    QColor color;

protected:
    void paintEvent(QPaintEvent* event) override;
};
