// The power schedule: kind k of this library is the board's type k + 1.
#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "schedule_kind.h"
#include "session.h"

using namespace eapi;

namespace {

// The board does not use it: the schedule is set as if it were false.
constexpr bool kStartWhenAvailable = false;

// All pointers must have one type for T to be deduced, so a mixed set such as bool* with int*
// can't be passed in one call. An empty list gives true.
template <class T>
bool allSet(std::initializer_list<T*> pointers) {
    for (T* p : pointers)
        if (!p) return false;
    return true;
}

}  // namespace

// Hands one schedule entry to the board without checking the time fields here; only the kind is
// judged locally. Kind 3, for example, goes out as type 4, while kind 4 has no type and is
// refused.
EApiStatus_t TeskSystemBootSet(unsigned int kind, unsigned int mode, unsigned int date, unsigned int weekday,
                               unsigned int hour, unsigned int minute, unsigned int second) {
    return serve([&](Call& call) {
        auto type = scheduleType(kind);
        if (!type) return status::kInvalidParameter;
        // Comes after the argument check because ready() may itself talk to boardlinkd when the
        // registration was lost; a refused kind thus causes no traffic at all.
        if (!call.ready()) return status::kError;
        // Values beyond int's range arrive negative and are refused there.
        return call.finish(_SetDevicePowerSchedule(call.handle(), *type, static_cast<int>(mode), static_cast<int>(date),
                                                   static_cast<int>(weekday), static_cast<int>(hour),
                                                   static_cast<int>(minute), static_cast<int>(second),
                                                   kStartWhenAvailable),
                           NotSupported::kBoard);
    });
}

EApiStatus_t TeskSystemBootGet(unsigned int kind, unsigned int* mode, unsigned int* date, unsigned int* weekday,
                               unsigned int* hour, unsigned int* minute, unsigned int* second) {
    return serve([&](Call& call) {
        auto type = scheduleType(kind);
        if (!type || !allSet({mode, date, weekday, hour, minute, second})) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // The answer lands in this array first, so the caller's six variables keep their old
        // contents when the call fails.
        int v[6] = {};
        const uint32_t result = call.finish(
            _GetDevicePowerSchedule(call.handle(), *type, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            NotSupported::kBoard);
        if (result != status::kSuccess) return result;
        unsigned int* out[6] = {mode, date, weekday, hour, minute, second};
        // A negative value from the board wraps in the cast: -1 reaches the caller as 4294967295.
        for (int i = 0; i < 6; ++i) *out[i] = static_cast<unsigned int>(v[i]);
        return result;
    });
}

// Unlike TeskSystemBootSet, the times are signed and pass through unchanged, -1 included. They run
// as hour and minute pairs from Monday to Sunday, and all of them are int, so the compiler won't
// notice two swapped arguments.
EApiStatus_t TeskSystemBootSetFullWeek(unsigned int kind, bool weekly, int mondayHour, int mondayMinute,
                                       int tuesdayHour, int tuesdayMinute, int wednesdayHour, int wednesdayMinute,
                                       int thursdayHour, int thursdayMinute, int fridayHour, int fridayMinute,
                                       int saturdayHour, int saturdayMinute, int sundayHour, int sundayMinute) {
    return serve([&](Call& call) {
        auto type = scheduleType(kind);
        if (!type) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // The bridge call stands as finish()'s own argument so that no other library call can run
        // in between and alter the errno that finish() reads.
        return call.finish(_SetDevicePowerScheduleFullWeek(call.handle(), *type, weekly, mondayHour, mondayMinute,
                                                           tuesdayHour, tuesdayMinute, wednesdayHour,
                                                           wednesdayMinute, thursdayHour, thursdayMinute,
                                                           fridayHour, fridayMinute, saturdayHour, saturdayMinute,
                                                           sundayHour, sundayMinute, kStartWhenAvailable),
                           NotSupported::kBoard);
    });
}

EApiStatus_t TeskSystemBootGetFullWeek(unsigned int kind, bool* weekly, int* mondayHour, int* mondayMinute,
                                       int* tuesdayHour, int* tuesdayMinute, int* wednesdayHour, int* wednesdayMinute,
                                       int* thursdayHour, int* thursdayMinute, int* fridayHour, int* fridayMinute,
                                       int* saturdayHour, int* saturdayMinute, int* sundayHour, int* sundayMinute) {
    return serve([&](Call& call) {
        auto type = scheduleType(kind);
        // The order must match v below: day d, counted from Monday as 0, has its hour at 2 * d and
        // its minute at 2 * d + 1, so Sunday's pair sits at 12 and 13.
        int* out[14] = {mondayHour,   mondayMinute,   tuesdayHour,  tuesdayMinute,  wednesdayHour,
                        wednesdayMinute, thursdayHour, thursdayMinute, fridayHour,   fridayMinute,
                        saturdayHour, saturdayMinute, sundayHour,   sundayMinute};
        if (!type || !weekly) return status::kInvalidParameter;
        for (int* p : out)
            if (!p) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        bool on = false;
        int v[14] = {};
        const uint32_t result = call.finish(
            _GetDevicePowerScheduleFullWeek(call.handle(), *type, &on, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                            &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13]),
            NotSupported::kBoard);
        // Up to here nothing of the caller's was written; a failed call leaves weekly and all the
        // times as they were.
        if (result != status::kSuccess) return result;
        *weekly = on;
        for (int i = 0; i < 14; ++i) *out[i] = v[i];
        return result;
    });
}
