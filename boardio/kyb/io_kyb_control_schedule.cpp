// Power schedule slots: the timers and tables of the other boards with the
// Kyb-EC's own power-on wake; each under the board lock.
#include "core/cmutex.h"
#include "fwsetup/wmi_control.h"
#include "kyb/io_kyb_control.h"
#include "schedule/kyb_power_schedule.h"

namespace boardio {
namespace {
// The wake asks whether the firmware-setup tool is usable, which a process
// learns from its one unlock call at the first use: a tool call, which takes
// the board lock for itself, so made before the slot's hold, never inside it.
void firmwareSetupUnlocked() { wmicontrol::WmiControl::getInstance(); }
}  // namespace

int IoKybControl::PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                                   bool startWhenAvailable) {
    firmwareSetupUnlocked();
    CMutex lock("PowerScheduleSet");
    return lock.Execute(&PowerScheduleSetFromKybEc, type, freq, date, dow, hour, minute, second, startWhenAvailable);
}

int IoKybControl::PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    firmwareSetupUnlocked();
    CMutex lock("PowerScheduleGet");
    return lock.Execute(&PowerScheduleGetFromKybEc, type, freq, date, dow, hour, minute, second);
}

int IoKybControl::PowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                           int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                           int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                           int sunMinute, bool startWhenAvailable) {
    firmwareSetupUnlocked();
    CMutex lock("PowerScheduleSetFullWeek");
    return lock.Execute(&PowerScheduleSetFullWeekFromKybEc, type, switchOn, monHour, monMinute, tueHour, tueMinute,
                        wedHour, wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                        sunMinute, startWhenAvailable);
}

int IoKybControl::PowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                           int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                           int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                           int* sunMinute) {
    firmwareSetupUnlocked();
    CMutex lock("PowerScheduleGetFullWeek");
    return lock.Execute(&PowerScheduleGetFullWeekFromKybEc, type, switchOn, monHour, monMinute, tueHour, tueMinute,
                        wedHour, wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                        sunMinute);
}

int IoKybControl::UpdateDeviceBootUpFullWeekToWmi() {
    firmwareSetupUnlocked();
    CMutex lock("UpdateDeviceBootUpFullWeekToWmi");
    return lock.Execute(&UpdateDeviceBootUpFullWeekToWmiFromKybEc);
}

}  // namespace boardio
