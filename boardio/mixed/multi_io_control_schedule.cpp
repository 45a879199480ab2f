// Mixed back-end power schedule (slots 11-15): the same on both chips.
#include "mixed/multi_io_control.h"

namespace boardio {

int MultiIoControl::PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                                     bool startWhenAvailable) {
    return chip(SIO).PowerScheduleSet(type, freq, date, dow, hour, minute, second, startWhenAvailable);
}
int MultiIoControl::PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    return chip(SIO).PowerScheduleGet(type, freq, date, dow, hour, minute, second);
}
int MultiIoControl::PowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                             int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                             int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                             int sunMinute, bool startWhenAvailable) {
    return chip(SIO).PowerScheduleSetFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                              wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute,
                                              sunHour, sunMinute, startWhenAvailable);
}
int MultiIoControl::PowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                             int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                             int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                             int* sunMinute) {
    return chip(SIO).PowerScheduleGetFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                              wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute,
                                              sunHour, sunMinute);
}
int MultiIoControl::UpdateDeviceBootUpFullWeekToWmi() { return chip(SIO).UpdateDeviceBootUpFullWeekToWmi(); }

}  // namespace boardio
