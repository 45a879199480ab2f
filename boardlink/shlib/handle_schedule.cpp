// Power schedule.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

// Exports the device power schedule as plain functions on an opaque handle. Each one wraps a
// single TeskPipeClient call in a lambda, hands it to forward with the handle, and returns
// forward's int. Getters pass the caller's pointers on untouched, and setters take plain values.
// No argument is checked here, and the file keeps no state of its own.
int _GetDevicePowerSchedule(void* handle, int type, int* freq, int* date, int* weekday, int* hour, int* minute,
                            int* second) {
    // __func__ has to be named out here: inside the lambda it would give the lambda's own
    // operator() instead of the export's name.
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.GetDevicePowerSchedule(type, freq, date, weekday, hour, minute, second);
    });
}

int _SetDevicePowerSchedule(void* handle, int type, int freq, int date, int weekday, int hour, int minute, int second,
                            bool startWhenAvailable) {
    // The lambda captures the parameters by reference, so it may run only while this call is still
    // active; it must not be stored or queued.
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.SetDevicePowerSchedule(type, freq, date, weekday, hour, minute, second, startWhenAvailable);
    });
}

int _GetDevicePowerScheduleFullWeek(void* handle, int type, bool* switchOn, int* mondayHour, int* mondayMinute,
                                    int* tuesdayHour, int* tuesdayMinute, int* wednesdayHour, int* wednesdayMinute,
                                    int* thursdayHour, int* thursdayMinute, int* fridayHour, int* fridayMinute,
                                    int* saturdayHour, int* saturdayMinute, int* sundayHour, int* sundayMinute) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        // Fourteen neighbouring int pointers share one type, so the compiler accepts swapped days.
        // Keep hour before minute, Monday through Sunday.
        return c.GetDevicePowerScheduleFullWeek(type, switchOn, mondayHour, mondayMinute, tuesdayHour, tuesdayMinute,
                                                wednesdayHour, wednesdayMinute, thursdayHour, thursdayMinute,
                                                fridayHour, fridayMinute, saturdayHour, saturdayMinute, sundayHour,
                                                sundayMinute);
    });
}

int _SetDevicePowerScheduleFullWeek(void* handle, int type, bool switchOn, int mondayHour, int mondayMinute,
                                    int tuesdayHour, int tuesdayMinute, int wednesdayHour, int wednesdayMinute,
                                    int thursdayHour, int thursdayMinute, int fridayHour, int fridayMinute,
                                    int saturdayHour, int saturdayMinute, int sundayHour, int sundayMinute,
                                    bool startWhenAvailable) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        // One switchOn serves the whole week, while each day has its own time.
        return c.SetDevicePowerScheduleFullWeek(type, switchOn, mondayHour, mondayMinute, tuesdayHour, tuesdayMinute,
                                                wednesdayHour, wednesdayMinute, thursdayHour, thursdayMinute,
                                                fridayHour, fridayMinute, saturdayHour, saturdayMinute, sundayHour,
                                                sundayMinute, startWhenAvailable);
    });
}
