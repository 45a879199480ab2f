// The editors of the power schedule's time cells. Each shows a day of the
// model: a switch, a time field and, for the second slot, the event (power
// off or reboot). Every change goes through the model's updateModel; a
// change made after the editor was filled from the model is reported with
// the model's notifyDataChanged (filling it never is).
#pragma once

#include <QWidget>

#include "PwrSchTypes.h"

class QLabel;
class QTime;
class QTimeEdit;
class PwrSchModel;
class TeskComboBox;
class TeskSwitch;
class PowerOffEditorEventFilter;

// The styles both editors give their labels and time fields.
extern const char* const kPwrSchLabelStyle;
extern const char* const kPwrSchTimeEditStyle;

class PowerOnEditorWidget : public QWidget {
    Q_OBJECT
public:
    PowerOnEditorWidget(QWidget* parent, PwrSchModel* model, int row, int column, bool bootupSupported);

    void restoreWidgetDataFromModel();
    void storeWidgetDataToModel();
    // Checks the switch; the other widgets are enabled only while it is on.
    void setSwitchOn(bool on);
    void setTime(int hour, int minute);

    TeskSwitch* switchButton() const { return switch_; }
    QTimeEdit* timeEdit() const { return time_; }

private:
    void onTimeChanged(const QTime& time);
    void onSwitchChanged(int state);

    TeskSwitch* switch_;
    QTimeEdit* time_;
    QLabel* label_;
    int row_;
    int column_;
    PwrSchModel* model_;
    bool lastSwitchState_ = false;
    bool bootupSupported_;
    bool restored_ = false;
};

class PowerOffEditorWidget : public QWidget {
    Q_OBJECT
public:
    PowerOffEditorWidget(QWidget* parent, PwrSchModel* model, int row, int column);

    void restoreWidgetDataFromModel();
    void storeWidgetDataToModel();
    void setSwitchOn(bool on);
    void setTime(int hour, int minute);

    // Power off (2) for the combo's first item, reboot (1) for the second,
    // none (3) otherwise.
    PowerSettingType selectedType() const;

    TeskSwitch* switchButton() const { return switch_; }
    TeskComboBox* comboBox() const { return combo_; }
    QTimeEdit* timeEdit() const { return time_; }
    PowerOffEditorEventFilter* editingFilter() const { return filter_; }

private:
    void onTimeChanged(const QTime& time);
    void onSwitchChanged(int state);
    void onComboChanged(int index);
    void notifyChange();

    bool restoring_ = false;
    TeskSwitch* switch_;
    TeskComboBox* combo_;
    QLabel* label_;
    QTimeEdit* time_;
    int row_;
    int column_;
    PwrSchModel* model_;
    bool restored_ = false;
    // Restores in progress: a restore started by the combo's handler inside
    // another ends only with the outer one.
    int restoreDepth_ = 0;
    PowerOffEditorEventFilter* filter_;
};
