// The kit's on/off switch: a painted pill with a knob. It changes on the
// mouse press, not on release, and tells a user's press from setChecked.
#pragma once

#include <QCheckBox>

class TeskSwitch : public QCheckBox {
    Q_OBJECT

public:
    explicit TeskSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // True only while the change made by a mouse press is being delivered.
    bool isClicked() const { return !idle_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
    bool idle_ = true;
};
