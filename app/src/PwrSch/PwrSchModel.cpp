/*
 * Sits between the page's editors and the worker: edits go into data_ through updateModel,
 * commitSetting sends copies of the three weeks out, and results come back through the
 * FromController slots, which pass the outcome on to the page. The item model's own cells are not
 * used for times; they are reached through the getData and setData overloads that take a schedule
 * type. With the worker in another thread, commitSetting and retrieveSetting return before an
 * answer is in.
 */
#include "PwrSchModel.h"

#include "PwrSchTaskController.h"

namespace {

const char* const kDayNames[kPwrSchDays] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                            "Friday", "Saturday", "Sunday"};
const char* const kHeaders[3] = {"Day", "Power On Time", "Power Off / Reboot Time"};

// Connects signal to the receiver's slot of the same signature, when it has one.
void connectIfPresent(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
    if (!receiver) return;
    // indexOfSlot compares normalized text, so a stray space in the given signature would
    // otherwise make the lookup miss.
    const QByteArray normalized = QMetaObject::normalizedSignature(slot);
    if (receiver->metaObject()->indexOfSlot(normalized) < 0) return;
    // The string form of connect expects the codes that the SIGNAL and SLOT macros put in front: 2
    // for a signal, 1 for a slot. The slot onDataChanged() is passed as 1onDataChanged().
    const QByteArray signalCode = "2" + QMetaObject::normalizedSignature(signal);
    const QByteArray slotCode = "1" + normalized;
    QObject::connect(sender, signalCode.constData(), receiver, slotCode.constData());
}

}  // namespace

PwrSchModel::PwrSchModel(int rows, int columns, QObject* parent, PwrSchTaskController* controller)
    : QStandardItemModel(rows, columns, parent), controller_(controller) {
    connectIfPresent(this, "returnCommitResult2Gui(bool)", parent, "gotCommitResultFromModel(bool)");
    connectIfPresent(this, "returnRetrieveResult2Gui(bool)", parent, "gotRetrieveResultFromModel(bool)");
    connectIfPresent(this, "notifyDataChanged()", parent, "onDataChanged()");
    if (controller_) {
        // These connections choose direct or queued delivery at each emit, by the thread the
        // receiver lives in then.
        connect(this, &PwrSchModel::commitPwrSchSetting, controller_, &PwrSchTaskController::setPwrSchCurrentSetting);
        connect(this, &PwrSchModel::retrievePwrSchSetting, controller_, &PwrSchTaskController::getPwrSchStoredSetting);
        connect(controller_, &PwrSchTaskController::returnRetrieveResult2Model, this,
                &PwrSchModel::gotRetrieveResultFromController);
        connect(controller_, &PwrSchTaskController::returnComitResult2Model, this,
                &PwrSchModel::gotCommitResultFromController);
    }
}

QVariant PwrSchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2) return {};
    return QString(kHeaders[section]);
}

QVariant PwrSchModel::data(const QModelIndex& index, int role) const {
    // Only the day column has text; a time column gets an empty answer, and the delegate draws it
    // from the typed getData instead.
    if (role != Qt::DisplayRole || index.column() != 0 || index.row() < 0 || index.row() >= kPwrSchDays) return {};
    return QString(kDayNames[index.row()]);
}

Qt::ItemFlags PwrSchModel::flags(const QModelIndex& index) const {
    if (index.column() == 1 || index.column() == 2)
        return Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::NoItemFlags;
}

bool PwrSchModel::getData(int row, int column, PowerSettingType type, DayTimeItem* out) const {
    if (column < 0 || column > 2) return false;
    return data_.getData(type, DayOfWeekRow(row), out);
}

bool PwrSchModel::setData(int row, int column, PowerSettingType type, const DayTimeItem* in) {
    if (column < 0 || column > 2) return false;
    return data_.setData(type, DayOfWeekRow(row), in);
}

bool PwrSchModel::setPoweroffType(DayOfWeekRow row, PowerSettingType type) { return data_.setPoweroffType(row, type); }

bool PwrSchModel::getPoweroffType(DayOfWeekRow row, PowerSettingType* type) const {
    return data_.getPoweroffType(row, type);
}

// Reads the day, changes only what was given and stores it whole, so a null enabled or time keeps
// the old value. With 07:30 stored as off and only enabled given as true, the day becomes 07:30
// on. No signal is emitted from here.
void PwrSchModel::updateModel(PowerSettingType type, bool setPowerOffType, const bool* enabled, const QTime* time,
                              int row, int column) {
    if (type < PWR_SCH_POWER_ON || type > PWR_SCH_POWER_OFF) return;
    if (setPowerOffType) setPoweroffType(DayOfWeekRow(row), type);
    DayTimeItem day;
    // A refused row or column leaves the defaults in day, but setData below refuses the same
    // values, so no day is stored.
    if (!getData(row, column, type, &day)) day = DayTimeItem{};
    if (enabled) day.enabled = *enabled;
    if (time) {
        day.hour = time->hour();
        day.minute = time->minute();
    }
    setData(row, column, type, &day);
}

void PwrSchModel::commitSetting() {
    emit commitPwrSchSetting(data_.week(PWR_SCH_POWER_ON), data_.week(PWR_SCH_REBOOT), data_.week(PWR_SCH_POWER_OFF));
}

void PwrSchModel::retrieveSetting() { emit retrievePwrSchSetting(); }

void PwrSchModel::gotCommitResultFromController(bool isSuccess) { emit returnCommitResult2Gui(isSuccess); }

void PwrSchModel::gotRetrieveResultFromController(bool isSuccess, WeekSetting powerOn, WeekSetting reboot,
                                                  WeekSetting powerOff, int weeksRead) {
    // Set for a failed read too: it tells that an answer came, not that it was good.
    hasReadResult_ = true;
    if (weeksRead & PWR_SCH_POWER_ON_READ) data_.setWeek(PWR_SCH_POWER_ON, powerOn);
    // The per-day choice is derived from the reboot week: an enabled reboot is shown even when
    // that day's power off is enabled as well, otherwise the power off is. With weeksRead 5 the
    // reboot bit is missing and the choices stay as they were.
    if (weeksRead & PWR_SCH_REBOOT_READ) {
        data_.setWeek(PWR_SCH_REBOOT, reboot);
        for (int row = 0; row < kPwrSchDays; ++row)
            data_.setPoweroffType(DayOfWeekRow(row), reboot.days[row].enabled ? PWR_SCH_REBOOT : PWR_SCH_POWER_OFF);
    }
    if (weeksRead & PWR_SCH_POWER_OFF_READ) data_.setWeek(PWR_SCH_POWER_OFF, powerOff);
    // Sent once the weeks are in place, since views read the cells again on this signal; the day
    // column does not change.
    emit dataChanged(index(0, 1), index(kPwrSchDays - 1, 2));
    emit returnRetrieveResult2Gui(isSuccess);
}
