// The kit's check box: a painted 20 px box with the check picture and its
// text beside it.
#pragma once

#include <QCheckBox>

class TeskCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TeskCheckBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};
