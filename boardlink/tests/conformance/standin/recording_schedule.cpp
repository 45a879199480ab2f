// Power schedule on the stand-in.
#include "standin/recording_manager.h"

namespace conformance {

// Serves the power schedule calls from JSON answers. Each method passes its own name and its input
// arguments, in parameter order, to answer, and returns(a) or returns(answer(...)) gives the int
// result. The getters hand their out-pointers to output under a key per value, except that the
// full week reads its hours and minutes from two arrays.
int RecordingManager::GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute,
                                             int* second) {
    const Json& a = answer("GetDevicePowerSchedule", {type});
    output(a, "freq", freq);
    output(a, "date", date);
    output(a, "dow", dow);
    output(a, "hour", hour);
    output(a, "minute", minute);
    output(a, "second", second);
    return returns(a);
}

int RecordingManager::SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                                             bool startWhenAvailable) {
    return returns(answer("SetDevicePowerSchedule", {type, freq, date, dow, hour, minute, second, startWhenAvailable}));
}

int RecordingManager::GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute,
                                                     int* tueHour, int* tueMinute, int* wedHour, int* wedMinute,
                                                     int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                                                     int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    const Json& a = answer("GetDevicePowerScheduleFullWeek", {type});
    output(a, "switchon", switchOn);
    // Index 0 is Monday and 6 is Sunday in both tables, and the arrays in the answer have to keep
    // that order: with "hour" [8, 9, 10, ...], at(1) puts 9 into *tueHour.
    int* hours[7] = {monHour, tueHour, wedHour, thuHour, friHour, satHour, sunHour};
    int* minutes[7] = {monMinute, tueMinute, wedMinute, thuMinute, friMinute, satMinute, sunMinute};
    // Without "outputs" this is an empty object, and the loop leaves the callers' hours and
    // minutes untouched.
    const Json outputs = a.value("outputs", Json::object());
    for (size_t day = 0; day < 7; ++day) {
        // An array that is present needs seven entries: at(day) throws on a shorter one, after the
        // earlier days were written. Its pointers are dereferenced directly, so they must not be
        // null.
        if (outputs.contains("hour")) *hours[day] = outputs["hour"].at(day).get<int>();
        if (outputs.contains("minute")) *minutes[day] = outputs["minute"].at(day).get<int>();
    }
    return returns(a);
}

int RecordingManager::SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                                     int tueMinute, int wedHour, int wedMinute, int thuHour,
                                                     int thuMinute, int friHour, int friMinute, int satHour,
                                                     int satMinute, int sunHour, int sunMinute,
                                                     bool startWhenAvailable) {
    // Hour and minute alternate by day here, so Tuesday's pair sits at positions 4 and 5, counted
    // from 0.
    return returns(answer("SetDevicePowerScheduleFullWeek",
                          {type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour,
                           thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute, startWhenAvailable}));
}

}  // namespace conformance
