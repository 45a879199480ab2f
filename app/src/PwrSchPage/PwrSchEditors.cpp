/*
 * Builds the two cell editors and keeps their widgets and the model's day in step. A user's change
 * arrives as a Qt signal, goes to the model through updateModel and, once restored_ is set, is
 * announced with notifyDataChanged. Filling runs the other way and fires the same signals, so
 * restored_ is cleared for its duration and the values are only written back quietly. Call
 * restoreWidgetDataFromModel after construction, since until it has run changes reach the model
 * unannounced. With a null model no handlers are connected, and the widgets merely display.
 */
#include "PwrSchEditors.h"

#include <QLabel>
#include <QTimeEdit>

#include "PwrSchEventFilters.h"
#include "PwrSchModel.h"
#include "TeskComboBox.h"
#include "TeskSwitch.h"

const char* const kPwrSchLabelStyle =
    "QLabel{font-size: 14px; font:Segoe UI ;background-color: transparent;}QLabel::disabled{ color: #666666; "
    "font-size: 14px; font:Segoe UI ; }";
const char* const kPwrSchTimeEditStyle =
    "QTimeEdit{border: 1px solid #CCCCCC; color: #CCCCCC; font-size: 14px; font:Segoe UI ; border-radius: "
    "4px;background-color: transparent;}QTimeEdit::hover{ border: 1px solid #248DFF; border-radius: "
    "4px;}QTimeEdit::disabled{ border: 1px solid #666666; color: #666666; font-size: 14px; font:Segoe UI ; "
    "border-radius: 4px;}";

namespace {

// The field is owned by parent. It starts at Qt's default of 00:00, so restoring midnight into a
// new field changes nothing and sends no timeChanged.
QTimeEdit* makeTimeEdit(QWidget* parent, const QRect& geometry) {
    auto* edit = new QTimeEdit(parent);
    edit->setGeometry(geometry);
    edit->setDisplayFormat("HH : mm");
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignCenter);
    edit->setStyleSheet(kPwrSchTimeEditStyle);
    return edit;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setStyleSheet(kPwrSchLabelStyle);
    return label;
}

// The model's day of a type; a day that cannot be read is (0, 0, off).
DayTimeItem dayOf(const PwrSchModel* model, int row, int column, PowerSettingType type) {
    // Returned by value, so a caller keeps the day as read even when its own setters then write to
    // the model. The reset after a failed read drops anything getData may have half filled.
    DayTimeItem day;
    if (!model || !model->getData(row, column, type, &day)) day = DayTimeItem{};
    return day;
}

}  // namespace

// ---- power on ----

PowerOnEditorWidget::PowerOnEditorWidget(QWidget* parent, PwrSchModel* model, int row, int column,
                                         bool bootupSupported)
    : QWidget(parent, Qt::FramelessWindowHint),
      row_(row),
      column_(column),
      model_(model),
      bootupSupported_(bootupSupported) {
    setObjectName("PowerOnEditorWidget");
    resize(470, 60);
    switch_ = new TeskSwitch(this);
    switch_->setGeometry(0, 20, 40, 20);
    // The label starts at x = 60, so the upper bound of 86 below ends it at 146, just short of the
    // time field at 150. A size hint of 80 is used as it is, and one of 100 is cut to 86.
    label_ = makeLabel(this, "Power on at ", QRect(60, 20, 74, 20));
    // Wider where the font needs it, up to the time field.
    label_->resize(qBound(74, label_->sizeHint().width(), 86), 20);
    time_ = makeTimeEdit(this, QRect(150, 13, 120, 32));
    // Comes before the connections, so the starting off state is not written to the model.
    setSwitchOn(false);
    if (model_) {
        connect(time_, &QTimeEdit::timeChanged, this, &PowerOnEditorWidget::onTimeChanged);
        connect(switch_, &QCheckBox::stateChanged, this, &PowerOnEditorWidget::onSwitchChanged);
    }
    // Disabling the whole editor overrides its children: a later setSwitchOn(true) cannot make the
    // label or time field usable while the parent is disabled.
    setEnabled(bootupSupported_);
}

void PowerOnEditorWidget::setSwitchOn(bool on) {
    switch_->setChecked(on);
    label_->setEnabled(on);
    time_->setEnabled(on);
}

// Once connected, a time that differs from the one shown runs onTimeChanged and so reaches the
// model; an equal time sends no signal.
void PowerOnEditorWidget::setTime(int hour, int minute) { time_->setTime(QTime(hour, minute)); }

void PowerOnEditorWidget::onTimeChanged(const QTime& time) {
    // The null switch pointer means only the time is handed over; onSwitchChanged does the
    // reverse.
    model_->updateModel(PWR_SCH_POWER_ON, false, nullptr, &time, row_, column_);
    if (restored_) emit model_->notifyDataChanged();
}

void PowerOnEditorWidget::onSwitchChanged(int state) {
    // Qt's partially checked (1) and checked (2) states both count as on.
    const bool on = state > 0;
    // lastSwitchState_ starts false like the unchecked switch, so the model is written only on a
    // real flip. The setSwitchOn below finds the switch already in that state, which ends the
    // recursion, and just enables or disables the label and time field.
    if (on != lastSwitchState_) {
        model_->updateModel(PWR_SCH_POWER_ON, false, &on, nullptr, row_, column_);
        setSwitchOn(on);
        lastSwitchState_ = on;
    }
    if (restored_) emit model_->notifyDataChanged();
}

// Reads the day once, before touching the widgets. setTime and setSwitchOn may each run their
// handlers and write to the model, but restored_ is false meanwhile, so no notifyDataChanged goes
// out from here.
void PowerOnEditorWidget::restoreWidgetDataFromModel() {
    restored_ = false;
    const DayTimeItem day = dayOf(model_, row_, column_, PWR_SCH_POWER_ON);
    setTime(day.hour, day.minute);
    setSwitchOn(day.enabled);
    restored_ = true;
}

void PowerOnEditorWidget::storeWidgetDataToModel() {
    if (!model_) return;
    const bool on = switch_->isChecked();
    // Rebuilt from hour and minute so that the stored time has zero seconds.
    const QTime t(time_->time().hour(), time_->time().minute(), 0);
    model_->updateModel(PWR_SCH_POWER_ON, false, &on, &t, row_, column_);
}

// ---- power off / reboot ----

PowerOffEditorWidget::PowerOffEditorWidget(QWidget* parent, PwrSchModel* model, int row, int column)
    : QWidget(parent, Qt::FramelessWindowHint), row_(row), column_(column), model_(model) {
    setObjectName("PowerOffEditorWidget");
    resize(470, 60);
    switch_ = new TeskSwitch(this);
    switch_->setObjectName("PwrOffSwitch");
    switch_->setGeometry(10, 20, 40, 19);
    combo_ = new TeskComboBox(this);
    combo_->setObjectName("PwrOffCombo");
    combo_->setGeometry(80, 13, 200, 32);
    combo_->setFocusPolicy(Qt::StrongFocus);
    // The item order is fixed by selectedType and onComboChanged, which map index 0 to power off
    // and 1 to reboot. Items go in before the connections, so the index change on filling an empty
    // combo does not reach the model.
    combo_->insertItem(0, "Power off");
    combo_->insertItem(1, "Reboot");
    label_ = makeLabel(this, "at", QRect(295, 20, 16, 16));
    label_->setObjectName("PwrOffText");
    time_ = makeTimeEdit(this, QRect(320, 13, 120, 32));
    time_->setObjectName("PwrOffTimeEdt");
    filter_ = new PowerOffEditorEventFilter(this);
    time_->installEventFilter(filter_);
    setSwitchOn(false);
    if (model_) {
        connect(time_, &QTimeEdit::timeChanged, this, &PowerOffEditorWidget::onTimeChanged);
        connect(switch_, &QCheckBox::stateChanged, this, &PowerOffEditorWidget::onSwitchChanged);
        connect(combo_, &QComboBox::currentIndexChanged, this, &PowerOffEditorWidget::onComboChanged);
    }
}

// Tells the handlers which of the day's two events an edit belongs to, so the combo must already
// show the right item when the time or switch changes.
PowerSettingType PowerOffEditorWidget::selectedType() const {
    switch (combo_->currentIndex()) {
        case 0:
            return PWR_SCH_POWER_OFF;
        case 1:
            return PWR_SCH_REBOOT;
        default:
            return PWR_SCH_NONE;
    }
}

void PowerOffEditorWidget::setSwitchOn(bool on) {
    switch_->setChecked(on);
    combo_->setEnabled(on);
    label_->setEnabled(on);
    time_->setEnabled(on);
}

void PowerOffEditorWidget::setTime(int hour, int minute) { time_->setTime(QTime(hour, minute)); }

void PowerOffEditorWidget::notifyChange() {
    if (restored_) emit model_->notifyDataChanged();
}

void PowerOffEditorWidget::onTimeChanged(const QTime& time) {
    model_->updateModel(selectedType(), false, nullptr, &time, row_, column_);
    notifyChange();
}

void PowerOffEditorWidget::onSwitchChanged(int state) {
    const bool on = state > 0;
    model_->updateModel(selectedType(), false, &on, nullptr, row_, column_);
    // setChecked with the state the switch already has emits nothing, so this call does not loop;
    // it is needed to enable or disable the combo, label and time field.
    setSwitchOn(on);
    notifyChange();
}

// Writes both events, then reloads the time and switch, since the newly chosen event has its own.
// Changes fired during that reload stay silent, so a user's choice ends in the single notifyChange
// below. When a restore moved the combo, restored_ is still false here and nothing is announced.
void PowerOffEditorWidget::onComboChanged(int index) {
    if (index == 0 || index == 1) {
        // The chosen event goes on for the day and the other one off; while
        // the editor is being filled, only the day's type follows.
        const PowerSettingType chosen = index == 0 ? PWR_SCH_POWER_OFF : PWR_SCH_REBOOT;
        const PowerSettingType other = index == 0 ? PWR_SCH_REBOOT : PWR_SCH_POWER_OFF;
        const bool on = true, off = false;
        model_->updateModel(chosen, true, restoring_ ? nullptr : &on, nullptr, row_, column_);
        model_->updateModel(other, false, restoring_ ? nullptr : &off, nullptr, row_, column_);
    }
    restoreWidgetDataFromModel();
    notifyChange();
}

// Setting the combo can re-enter this method through onComboChanged. For a reboot day with the
// combo on "Power off", the outer call raises restoreDepth_ to 1 and the nested one to 2; the
// nested call drops it back to 1 and leaves restored_ false, and only the outer call, reaching 0,
// sets it.
void PowerOffEditorWidget::restoreWidgetDataFromModel() {
    restored_ = false;
    ++restoreDepth_;
    PowerSettingType type = PWR_SCH_NONE;
    if (!model_ || !model_->getPoweroffType(DayOfWeekRow(row_), &type)) type = PWR_SCH_NONE;
    // Covers just the combo changes, telling onComboChanged to pass no on/off values; otherwise
    // merely showing a disabled day would switch its event on. With neither type the combo keeps
    // its current item.
    restoring_ = true;
    if (type == PWR_SCH_POWER_OFF) combo_->setCurrentIndex(0);
    if (type == PWR_SCH_REBOOT) combo_->setCurrentIndex(1);
    restoring_ = false;
    const DayTimeItem day = dayOf(model_, row_, column_, type);
    // Follows the combo, because onTimeChanged and onSwitchChanged write under selectedType().
    setTime(day.hour, day.minute);
    setSwitchOn(day.enabled);
    if (--restoreDepth_ == 0) restored_ = true;
}

void PowerOffEditorWidget::storeWidgetDataToModel() {
    if (!model_) return;
    const bool on = switch_->isChecked();
    const QTime t = time_->time();
    // Passes true as the second argument, as onComboChanged does for the chosen event; the time
    // and switch handlers pass false.
    model_->updateModel(selectedType(), true, &on, &t, row_, column_);
}
