// A label used as a title-bar button: it reacts on the press, and shows
// hover and press by its own style sheet.
#pragma once

#include <QLabel>

class TitleButton : public QLabel {
    Q_OBJECT

public:
    explicit TitleButton(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

signals:
    void clicked();
    void entered();
    void leaved();

public slots:
    void hoverEnter();
    void hoverLeave();
    void mousePress();

protected:
    bool event(QEvent* event) override;
};
