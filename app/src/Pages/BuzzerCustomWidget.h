// The buzzer test page content (its controls come with the board pages).
#pragma once

#include <QWidget>

class BuzzerCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit BuzzerCustomWidget(QWidget* parent = nullptr);
};
