// Power schedule: type 1 power-on, 2 shutdown, 3 suspend, 4 restart. The
// times end up in the firmware's wake options and in timer units' calendar
// lines, so they are checked here: a time of day, a day of the month, a
// weekday (7 is Sunday again), and in the full week -1 for a day off.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"

using arg_checks::anyNull;

namespace {

// The values between these, 1 and 2, are valid frequencies too. They need no day field, so
// validSchedule checks only their time.
constexpr int kDisabled = 0, kWeekly = 3, kMonthly = 4;

bool validType(int type) { return type >= 1 && type <= 4; }
bool within(int v, int low, int high) { return v >= low && v <= high; }
// All bounds are inclusive: 23:59:59 passes, while 24:00:00 and a leap second of 60 are refused.
bool validTime(int hour, int minute, int second) {
    return within(hour, 0, 23) && within(minute, 0, 59) && within(second, 0, 59);
}

// A disabled schedule carries its other fields unused.
bool validSchedule(int freq, int date, int dow, int hour, int minute, int second) {
    // The range check must come first, because the tests below only single out particular values.
    // Without it a freq of 9 with a good time would pass.
    if (!within(freq, kDisabled, kMonthly)) return false;
    if (freq == kDisabled) return true;
    // The weekday counts only for a weekly schedule, so a monthly one with a dow of 99 is still
    // accepted.
    if (freq == kWeekly && !within(dow, 0, 7)) return false;
    // The date is not compared with any month's length: 31 is accepted although some months have
    // no such day.
    if (freq == kMonthly && !within(date, 1, 31)) return false;
    return validTime(hour, minute, second);
}

// A -1 in either field marks the day as off and the other field is then not checked, so -1 with
// minute 75 passes. Otherwise both must form a time: 7 and 30 pass, 24 and 0 do not. The full week
// carries no seconds, hence the fixed 0.
bool validDay(int hour, int minute) { return hour == -1 || minute == -1 || validTime(hour, minute, 0); }

}  // namespace

// An unknown type and a null output both give -1, and in either case the adapter is not called and
// no output is written.
int TeskCHwIoManager::GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute,
                                             int* second) {
    if (!isModelSupported()) return -2;
    if (!validType(type) || anyNull(freq, date, dow, hour, minute, second)) return -1;
    return mAdapter->GetDevicePowerSchedule(type, freq, date, dow, hour, minute, second);
}

// Every field is checked before the adapter sees any of them, so a refused schedule changes
// nothing. startWhenAvailable is handed on without a check.
int TeskCHwIoManager::SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                                             bool startWhenAvailable) {
    if (!isModelSupported()) return -2;
    if (!validType(type) || !validSchedule(freq, date, dow, hour, minute, second)) return -1;
    return mAdapter->SetDevicePowerSchedule(type, freq, date, dow, hour, minute, second, startWhenAvailable);
}

int TeskCHwIoManager::GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute,
                                                     int* tueHour, int* tueMinute, int* wedHour, int* wedMinute,
                                                     int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                                                     int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    if (!isModelSupported()) return -2;
    if (!validType(type) || anyNull(switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour,
                                    thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute))
        return -1;
    return mAdapter->GetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                    wedMinute, thuHour, thuMinute, friHour, friMinute, satHour,
                                                    satMinute, sunHour, sunMinute);
}

// The days are checked even when switchOn is false, unlike the single schedule, where a disabled
// one skips its fields. A caller switching the week off must still pass valid times or -1 for each
// day.
int TeskCHwIoManager::SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                                     int tueMinute, int wedHour, int wedMinute, int thuHour,
                                                     int thuMinute, int friHour, int friMinute, int satHour,
                                                     int satMinute, int sunHour, int sunMinute,
                                                     bool startWhenAvailable) {
    if (!isModelSupported()) return -2;
    if (!validType(type)) return -1;
    // One bad day refuses the whole week, so the adapter is never given part of one.
    if (!validDay(monHour, monMinute) || !validDay(tueHour, tueMinute) || !validDay(wedHour, wedMinute) ||
        !validDay(thuHour, thuMinute) || !validDay(friHour, friMinute) || !validDay(satHour, satMinute) ||
        !validDay(sunHour, sunMinute))
        return -1;
    // Fourteen neighbouring ints in Monday to Sunday order, hour before minute: swapping two of
    // them would still compile, so keep the order the same as in the signature.
    return mAdapter->SetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                    wedMinute, thuHour, thuMinute, friHour, friMinute, satHour,
                                                    satMinute, sunHour, sunMinute, startWhenAvailable);
}

// Takes no type and no times, so the model check is the only one made here.
int TeskCHwIoManager::UpdateBootUpFullWeek() {
    if (!isModelSupported()) return -2;
    return mAdapter->UpdateBootUpFullWeek();
}
