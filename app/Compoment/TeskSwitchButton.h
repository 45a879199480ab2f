// The kit's two-segment switch: two labels, the selected one filled blue.
#pragma once

#include <QWidget>
#include <memory>

class Ui_TeskSwitchButton;

class TeskSwitchButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Toggle READ getToggle WRITE setToggle NOTIFY notifyToggleChanged FINAL)

public:
    explicit TeskSwitchButton(QWidget* parent = nullptr);
    ~TeskSwitchButton() override;

    void setSwitchText(QString left, QString right);
    // true: the right segment is selected.
    bool getSwitchValue() const { return toggle_; }
    bool getToggle() const { return toggle_; }
    // Selects a segment and restyles; emits nothing.
    void setSwitchValue(bool value);
    // Stores the flag only: no restyle, no signal.
    void setToggle(bool value) { toggle_ = value; }

signals:
    void notifySwitchValueChanged();
    void notifyToggleChanged();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void setSwitchStyle();

private:
    void select(bool right);

    std::unique_ptr<Ui_TeskSwitchButton> ui_;
    bool toggle_ = false;
};
