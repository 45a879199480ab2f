// Power schedule: type 1 power-on, 2 shutdown, 3 suspend, 4 restart. The
// operations pass their values straight to libboardio and hand back its
// result unchanged, -4 (a full-week schedule of the type is on) included.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

// Forwards power schedule requests to libboardio, one call per operation, and keeps no state
// between them. Each operation logs, starts its result at 0 and makes its call inside guarded, so
// a call that throws is reported as 0. The schedule operations do not check arguments or output
// pointers themselves. The sleep query differs: it folds each result other than 1 into 0, and
// reads its output only after a 1.
int CHwIoAdapter::GetPowerScheduleSleepSupport(bool* supported) {
    UTIL::Log_Info(kTag, "GetPowerScheduleSleepSupport");
    int result = 0;
    guarded("GetPowerScheduleSleepSupport", [&] { result = iolib::GetSleepSupport(supported); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to GetSleepSupport.");
        return 0;
    }
    UTIL::Log_Info(kTag, "GetSleepSupport(%s)", *supported ? "supported" : "unsupported");
    return 1;
}

int CHwIoAdapter::SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                                         bool startWhenAvailable) {
    // The log line leaves out startWhenAvailable, so the log alone does not show with which
    // setting a schedule was made.
    UTIL::Log_Debug(kTag, "SetDevicePowerSchedule(type=%d, freq=%d, date=%d, dow=%d, hour=%d, minute=%d, second=%d)",
                    type, freq, date, dow, hour, minute, second);
    // Stays 0 if the library throws, which keeps an exception distinct from success (1) and from
    // the library's negative codes.
    int result = 0;
    guarded("SetDevicePowerSchedule",
            [&] { result = iolib::SetPowerSchedule(type, freq, date, dow, hour, minute, second, startWhenAvailable); });
    return result;
}

int CHwIoAdapter::GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute,
                                         int* second) {
    UTIL::Log_Debug(kTag, "GetDevicePowerSchedule(type=%d)", type);
    int result = 0;
    // The output pointers go through as they came and are not preset here, so after a throw they
    // hold what the caller, or the library before it threw, put there.
    guarded("GetDevicePowerSchedule",
            [&] { result = iolib::GetPowerSchedule(type, freq, date, dow, hour, minute, second); });
    return result;
}

// The times are fourteen plain ints in hour and minute pairs, Monday first and Sunday last.
// Swapping two of them still compiles, so keep this order the same in the declaration, the log
// line and the library call.
int CHwIoAdapter::SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                                 int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                                 int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                                 int sunMinute, bool startWhenAvailable) {
    UTIL::Log_Debug(kTag,
                    "SetDevicePowerScheduleFullWeek(type=%d, SwitchOn=%d, MonHr=%d, MonMin=%d, TueHr=%d, TueMin=%d, "
                    "WedHr=%d, WedMin=%d, ThuHr=%d, ThuMin=%d, FriHr=%d, FriMin=%d, SatHr=%d, SatMin=%d, SuunHr=%d, "
                    "SunMin=%d)",
                    type, switchOn ? 1 : 0, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour,
                    thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute);
    int result = 0;
    guarded("SetDevicePowerScheduleFullWeek", [&] {
        result = iolib::SetPowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                 wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute,
                                                 sunHour, sunMinute, startWhenAvailable);
    });
    return result;
}

int CHwIoAdapter::GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                                 int* tueMinute, int* wedHour, int* wedMinute, int* thuHour,
                                                 int* thuMinute, int* friHour, int* friMinute, int* satHour,
                                                 int* satMinute, int* sunHour, int* sunMinute) {
    UTIL::Log_Debug(kTag, "GetDevicePowerScheduleFullWeek(type=%d)", type);
    int result = 0;
    guarded("GetDevicePowerScheduleFullWeek", [&] {
        // The pointers follow the same Monday to Sunday order as the setter's values, so what was
        // set for a day is read back into that day's pair.
        result = iolib::GetPowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                 wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute,
                                                 sunHour, sunMinute);
    });
    return result;
}

int CHwIoAdapter::UpdateBootUpFullWeek() {
    UTIL::Log_Debug(kTag, "UpdateBootUpFullWeek");
    // The call takes no arguments, so its result is all the caller learns; 0 also covers an
    // exception.
    int result = 0;
    // The export itself; its wrapper has no caller.
    guarded("UpdateBootUpFullWeek", [&] { result = ::UpdateDeviceBootUpFullWeek(); });
    return result;
}
