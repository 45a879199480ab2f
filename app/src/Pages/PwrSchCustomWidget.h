// The power schedule page content (its controls come with the board pages).
#pragma once

#include <QWidget>

class PwrSchCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit PwrSchCustomWidget(QWidget* parent = nullptr);
};
