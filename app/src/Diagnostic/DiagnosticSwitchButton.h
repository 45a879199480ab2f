// The "View by" switch of the diagnostic output: "Human Readable" (checked)
// | "Hex Data". The segments restyle on hover and press; every press
// signals a view-mode change.
#pragma once

#include <QCheckBox>
#include <memory>

class Ui_DiagnosticSwitchButton;

class DiagnosticSwitchButton : public QCheckBox {
    Q_OBJECT
public:
    enum StyleType { NormalStyle = 0, HoverStyle = 1, PressStyle = 2, DisableStyle = 3 };

    explicit DiagnosticSwitchButton(QWidget* parent = nullptr);
    ~DiagnosticSwitchButton() override;

    // Restyles both segments; the checked state stays as it is.
    void setAsHumanReadable(bool humanReadable, DiagnosticSwitchButton::StyleType type);
    // Restyles from the enabled, hovered and checked states.
    void onSwitchToggled();

    // Each appends its style fragment to *text; a null text is left alone.
    static void setLeftCornerStyle(QString* text);
    static void setRightCornerStyle(QString* text);
    static void setOnNormalStyle(QString* text);
    static void setOffNormalStyle(QString* text);
    static void setOnHoverStyle(QString* text);
    static void setOffHoverStyle(QString* text);
    static void setOnPressStyle(QString* text);
    static void setOffPressStyle(QString* text);
    static void setOnDisableStyle(QString* text);
    static void setOffDisableStyle(QString* text);

signals:
    void outputViewModeChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The space key takes the path of a press, so the looks and the view
    // follow a keyboard change too.
    void nextCheckState() override;

private:
    std::unique_ptr<Ui_DiagnosticSwitchButton> ui_;
    bool hovered_ = false;
};
