/*
 * Turns week requests into board calls and reports the outcome by signal. A read replaces
 * weeksRead_, and a later write goes only to weeks whose bit is set there, so the page's Apply
 * writes nothing before a successful read. The member weeks keep the last contents read or handed
 * in, which is what a failed read reports again. Whether power-on failures count depends on
 * bootupSupported, whose answer is kept until checkPwrSchBootupSuppoted asks anew.
 */
#include "PwrSchTaskController.h"

#include <QDebug>

namespace {
// Queued signals carry a WeekSetting between threads, which needs the type known to the
// meta-object system.
void registerTypes() { qRegisterMetaType<WeekSetting>("WeekSetting"); }
}  // namespace

PwrSchTaskController::PwrSchTaskController(QObject* parent)
    : PwrSchTaskController(boardpages::facadeCalls(), parent) {}

PwrSchTaskController::PwrSchTaskController(boardpages::BoardCalls& calls, QObject* parent)
    : QObject(parent), calls_(calls) {
    registerTypes();
}

uint32_t PwrSchTaskController::updateFullWeekSetting(const WeekSetting& week, unsigned int kind) {
    boardpages::BoardCalls::WeekTimes times{};
    for (int day = 0; day < kPwrSchDays; ++day) {
        const DayTimeItem& d = week.days[day];
        // Two slots per day, hour then minute: Wednesday is day 2 and fills slots 4 and 5, so
        // 07:30 gives 7 and 30, or -1 and -1 when the day is off.
        times[2 * day] = d.enabled ? d.hour : -1;
        times[2 * day + 1] = d.enabled ? d.minute : -1;
    }
    return calls_.SystemBootSetFullWeek(kind, true, times);
}

void PwrSchTaskController::normalizeWeekDataFromApi(WeekSetting* week, bool weekly) {
    if (!week) return;
    for (DayTimeItem& day : week->days) {
        const bool on = day.hour != -1 && day.minute != -1 && weekly;
        // A half-filled day such as 7 and -1 is cleared as a whole, so no -1 reaches the page;
        // with weekly false all days go off.
        if (!on) day = DayTimeItem{};
        day.enabled = on;
    }
}

bool PwrSchTaskController::readWeek(unsigned int kind, WeekSetting* week) {
    bool weekly = false;
    boardpages::BoardCalls::WeekTimes times;
    // A slot the board leaves alone then reads as a day without an event, not as midnight.
    times.fill(-1);
    const uint32_t status = calls_.SystemBootGetFullWeek(kind, &weekly, &times);
    if (status != boardpages::kStatusSuccess) {
        qWarning("Reading the schedule of kind %u failed: 0x%X", kind, status);
        return false;
    }
    for (int day = 0; day < kPwrSchDays; ++day) {
        week->days[day].hour = times[2 * day];
        week->days[day].minute = times[2 * day + 1];
    }
    normalizeWeekDataFromApi(week, weekly);
    return true;
}

bool PwrSchTaskController::bootupSupported() {
    // A failed call is remembered as unsupported and not repeated until the answer is reset.
    if (!bootup_) {
        unsigned int v[6] = {};
        bootup_ = calls_.SystemBootGet(kPwrSchKindPowerOn, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) ==
                  boardpages::kStatusSuccess;
    }
    return *bootup_;
}

void PwrSchTaskController::checkPwrSchBootupSuppoted() {
    bootup_.reset();
    emit returnBootupIsSuppoted(bootupSupported());
}

void PwrSchTaskController::getPwrSchStoredSetting() {
    int read = 0;
    if (readWeek(kPwrSchKindPowerOn, &powerOn_)) read |= PWR_SCH_POWER_ON_READ;
    if (readWeek(kPwrSchKindReboot, &reboot_)) read |= PWR_SCH_REBOOT_READ;
    if (readWeek(kPwrSchKindPowerOff, &powerOff_)) read |= PWR_SCH_POWER_OFF_READ;
    weeksRead_ = read;
    // Without power-on scheduling its week cannot be read; that is no failure.
    int needed = PWR_SCH_REBOOT_READ | PWR_SCH_POWER_OFF_READ;
    if (bootupSupported()) needed |= PWR_SCH_POWER_ON_READ;
    // Reboot and power off need bits 2 and 4, together 6. A read of 6 succeeds on a board without
    // power-on scheduling and fails on one with it, where 7 is needed. The weeks are sent either
    // way.
    emit returnRetrieveResult2Model((read & needed) == needed, powerOn_, reboot_, powerOff_, read);
}

void PwrSchTaskController::setPwrSchCurrentSetting(WeekSetting powerOn, WeekSetting reboot, WeekSetting powerOff) {
    // Power on, reboot, power off: each written only when its stored week
    // was read. The power-on week counts only where the board schedules
    // power-on; a week held back counts as a failure.
    const bool bootup = bootupSupported();
    bool ok = true;
    struct Step {
        unsigned int kind;
        int bit;
        WeekSetting* mine;
        const WeekSetting& given;
        bool counts;
    };
    const Step steps[] = {{kPwrSchKindPowerOn, PWR_SCH_POWER_ON_READ, &powerOn_, powerOn, bootup},
                          {kPwrSchKindReboot, PWR_SCH_REBOOT_READ, &reboot_, reboot, true},
                          {kPwrSchKindPowerOff, PWR_SCH_POWER_OFF_READ, &powerOff_, powerOff, true}};
    for (const Step& s : steps) {
        if (!(weeksRead_ & s.bit)) {
            if (s.counts) {
                qWarning("The schedule of kind %u is not written: its stored week was not read", s.kind);
                ok = false;
            }
            continue;
        }
        *s.mine = s.given;
        // A failed write does not end the loop: the later weeks are still tried, and ok stays
        // false once cleared.
        const uint32_t status = updateFullWeekSetting(*s.mine, s.kind);
        if (status != boardpages::kStatusSuccess) {
            qWarning("Writing the schedule of kind %u failed: 0x%X", s.kind, status);
            if (s.counts) ok = false;
        }
    }
    emit returnComitResult2Model(ok);
}
