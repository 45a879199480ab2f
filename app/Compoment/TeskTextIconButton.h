// The kit's borderless tool button: a light-blue text beside its icon.
#pragma once

#include <QToolButton>

class TeskTextIconButton : public QToolButton {
    Q_OBJECT

public:
    explicit TeskTextIconButton(QWidget* parent = nullptr);
};
