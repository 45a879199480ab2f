// Power schedule: the "schedule" requests ("func" "schedule"; "type" the
// name of the type). These write no log lines of their own.
#include <array>
#include <string>

#include "pipe_client.h"

using namespace boardlink::protocol;

namespace {

// Reads and writes power schedules, as a single entry or as a full week of times. Each call checks
// its arguments first, builds the param with scheduleParam, sends it and passes the result through
// narrowed. The getters read the reply into locals before they write any output. Weekly data
// travels as two arrays, hours and minutes, with Monday at index 0 and -1 for a day without a
// time.
bool within(int value, int low, int high) { return value >= low && value <= high; }

// -1 and -2 pass through; every other failure (0, -4) is 0.
int narrowed(int result) {
    // The fan requests have a helper of the same name that folds these two codes into failure as
    // well. Both sit in unnamed namespaces, so each source file keeps its own.
    return result == kSuccess || result == kInvalidArgument || result == kNotSupported ? result : kFailure;
}

// The type goes out as a name, not a number. Callers check that it is 1 to 4 before they come
// here.
Json scheduleParam(const char* method, int type) {
    return {{key::kFunc, "schedule"}, {key::kMethod, method}, {key::kType, scheduleTypeName(type)}};
}

// Up to seven elements of an array member, Monday first; days without an
// element keep -1.
std::array<int, 7> weekFrom(const Json& param, const char* member) {
    std::array<int, 7> out;
    // Filled first so that a missing member, one that is no array, or a short array still gives a
    // full week. [7, 8] becomes 7, 8 and five times -1.
    out.fill(-1);
    auto it = param.find(member);
    if (it == param.end() || !it->is_array()) return out;
    for (size_t day = 0; day < out.size() && day < it->size(); ++day) out[day] = number<int32_t>((*it)[day]);
    return out;
}

// The fallback stands in only for a missing member; one that is there is converted.
int intMember(const Json& param, const char* member, int fallback) {
    auto it = param.find(member);
    return it != param.end() ? number<int32_t>(*it) : fallback;
}

}  // namespace

int TeskPipeClient::GetDevicePowerSchedule(int type, int* freq, int* date, int* weekday, int* hour, int* minute,
                                           int* second) {
    if (!within(type, 1, 4)) return kInvalidArgument;
    if (!freq || !date || !weekday || !hour || !minute || !second) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(category::kSchedule, scheduleParam("get", type)));
    int result = kFailure;
    if (!ResultOf(reply, &result)) return kFailure;
    if (result != kSuccess) return narrowed(result);
    const Json& param = ParamOf(reply);
    // Stays -1 when "freq" is missing or no string, and the call still succeeds.
    // SetDevicePowerSchedule refuses -1, so such a result cannot be written back unchanged.
    int code = -1;
    auto name = param.find("freq");
    if (name != param.end() && name->is_string()) code = scheduleFrequency(name->get_ref<const std::string&>());
    // The day of the week counts only for a weekly entry, the day of the
    // month only for a monthly one.
    const int day = code == 3 ? intMember(param, "dow", 0) : 0;
    // With code 3 and a reply holding "dow" 2 and "date" 15, the caller gets weekday 2 and date 0;
    // with code 4, weekday 0 and date 15.
    const int dayOfMonth = code == 4 ? intMember(param, "date", 0) : 0;
    // The times are converted into locals before the first output is written, so the six outputs
    // change together. A missing part reads as 0.
    const int h = intMember(param, "hour", 0);
    const int m = intMember(param, "minute", 0);
    const int s = intMember(param, "second", 0);
    *freq = code;
    *date = dayOfMonth;
    *weekday = day;
    *hour = h;
    *minute = m;
    *second = s;
    return kSuccess;
}

int TeskPipeClient::SetDevicePowerSchedule(int type, int freq, int date, int weekday, int hour, int minute, int second,
                                           bool startWhenAvailable) {
    // Both ends of each range are allowed. Date and weekday are checked whatever the frequency, so
    // pass 0 for the one that does not apply.
    if (!within(type, 1, 4) || !within(freq, 0, 4) || !within(date, 0, 31) || !within(weekday, 0, 6) ||
        !within(hour, 0, 23) || !within(minute, 0, 59) || !within(second, 0, 59))
        return kInvalidArgument;
    Json param = scheduleParam("set", type);
    param["freq"] = scheduleFrequencyName(freq);
    // Date and weekday are both sent for every frequency, though the getter reports each only for
    // its own.
    param["date"] = date;
    param["dow"] = weekday;
    param["hour"] = hour;
    param["minute"] = minute;
    param["second"] = second;
    param["startwhenavailable"] = startWhenAvailable;
    Json reply = SendRequest(GenerateReuqestMessage(category::kSchedule, std::move(param)));
    int result = kFailure;
    // Without a readable result the call fails; otherwise -1 and -2 from the reply reach the
    // caller, just like those of the checks above.
    return ResultOf(reply, &result) ? narrowed(result) : kFailure;
}

int TeskPipeClient::SetDevicePowerScheduleFullWeek(int type, bool switchOn, int mondayHour, int mondayMinute,
                                                   int tuesdayHour, int tuesdayMinute, int wednesdayHour,
                                                   int wednesdayMinute, int thursdayHour, int thursdayMinute,
                                                   int fridayHour, int fridayMinute, int saturdayHour,
                                                   int saturdayMinute, int sundayHour, int sundayMinute,
                                                   bool startWhenAvailable) {
    // The index is the day, Monday 0 to Sunday 6, and must match between hours and minutes and
    // with what weekFrom returns.
    const std::array<int, 7> hours = {mondayHour, tuesdayHour,  wednesdayHour, thursdayHour,
                                      fridayHour, saturdayHour, sundayHour};
    const std::array<int, 7> minutes = {mondayMinute, tuesdayMinute,  wednesdayMinute, thursdayMinute,
                                        fridayMinute, saturdayMinute, sundayMinute};
    if (!within(type, 1, 4)) return kInvalidArgument;
    // -1 in both is a day without a time.
    for (int h : hours)
        if (!within(h, -1, 23)) return kInvalidArgument;
    for (int m : minutes)
        if (!within(m, -1, 59)) return kInvalidArgument;
    Json param = scheduleParam("setfullweek", type);
    param["switchon"] = switchOn;
    // The arrays become JSON lists of seven numbers. Monday 7:30 with no other day set gives
    // "hour" 7 and six times -1, "minute" 30 and six times -1.
    param["hour"] = hours;
    param["minute"] = minutes;
    param["startwhenavailable"] = startWhenAvailable;
    Json reply = SendRequest(GenerateReuqestMessage(category::kSchedule, std::move(param)));
    int result = kFailure;
    return ResultOf(reply, &result) ? narrowed(result) : kFailure;
}

int TeskPipeClient::GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* mondayHour, int* mondayMinute,
                                                   int* tuesdayHour, int* tuesdayMinute, int* wednesdayHour,
                                                   int* wednesdayMinute, int* thursdayHour, int* thursdayMinute,
                                                   int* fridayHour, int* fridayMinute, int* saturdayHour,
                                                   int* saturdayMinute, int* sundayHour, int* sundayMinute) {
    if (!within(type, 1, 4)) return kInvalidArgument;
    // Tables of the caller's pointers in day order, so that the null check and the final copy can
    // loop over the week.
    int* const hours[7] = {mondayHour, tuesdayHour, wednesdayHour, thursdayHour, fridayHour, saturdayHour, sundayHour};
    int* const minutes[7] = {mondayMinute, tuesdayMinute,  wednesdayMinute, thursdayMinute,
                             fridayMinute, saturdayMinute, sundayMinute};
    if (!switchOn) return kInvalidArgument;
    // All fourteen pointers are checked before the request goes out, as the copy at the end writes
    // through each of them.
    for (int day = 0; day < 7; ++day)
        if (!hours[day] || !minutes[day]) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(category::kSchedule, scheduleParam("getfullweek", type)));
    int result = kFailure;
    if (!ResultOf(reply, &result)) return kFailure;
    if (result != kSuccess) return narrowed(result);
    const Json& param = ParamOf(reply);
    // A missing "switchon", or one that is no boolean, reads as off and does not fail the call.
    bool on = false;
    auto flag = param.find("switchon");
    if (flag != param.end() && flag->is_boolean()) on = flag->get<bool>();
    // Further elements of a longer array are not read: the outputs hold a week.
    const auto h = weekFrom(param, "hour");
    const auto m = weekFrom(param, "minute");
    *switchOn = on;
    // Both weeks are complete by now, so this writes all seven days; days the reply left out come
    // back as -1.
    for (int day = 0; day < 7; ++day) {
        *hours[day] = h[static_cast<size_t>(day)];
        *minutes[day] = m[static_cast<size_t>(day)];
    }
    return kSuccess;
}
