// The "schedule" handler, written against any manager with
// TeskCHwIoManager's power-schedule operations so tests can serve it answers
// no emulated board gives. boardlinkd runs it on its manager
// (ProcessScheduleReq).
//
// "param": "func" "schedule", "method" one of "get", "set", "setfullweek",
// "getfullweek", "type" the schedule type's name. The reply echoes "func"
// and "method" with "result" and the outputs of the two reads. The board
// never sees "startwhenavailable": false is always passed.
#pragma once

#include <array>
#include <string>

#include "handlers/handler.h"

namespace boardlink::daemon {

namespace schedule_detail {

// Monday to Sunday: the first seven elements of an array of numbers. A
// missing or shorter array, or an element that is no number, throws.
inline std::array<int, 7> week(const Json& param, const char* member) {
    const Json& days = param.at(member);
    if (!days.is_array()) throw Json::type_error::create(302, std::string(member) + " must be an array", &days);
    std::array<int, 7> out{};
    for (size_t day = 0; day < out.size(); ++day) out[day] = protocol::number<int32_t>(days.at(day));
    return out;
}

}  // namespace schedule_detail

template <class Manager>
Json scheduleReply(const Json& param, Manager& manager) {
    using namespace protocol;
    Json reply = startReply(category::kSchedule);
    if (!param.contains(key::kMethod) || !param.contains(key::kFunc)) return reply;
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    Json out = Json::object();

    if (func == "schedule" && method == "get") {
        if (param.contains(key::kType)) {
            const std::string typeName = stringOrEmpty(param, key::kType);
            if (int type = scheduleType(typeName)) {
                int freq = 0, date = 0, weekday = 0, hour = 0, minute = 0, second = 0;
                result = manager.GetDevicePowerSchedule(type, &freq, &date, &weekday, &hour, &minute, &second);
                if (result == kSuccess) {
                    out[key::kType] = typeName;
                    // A code the table does not name gives no "freq" at all.
                    if (const char* name = scheduleFrequencyName(freq)) out["freq"] = name;
                    out["dow"] = weekday;
                    out["date"] = date;
                    out["hour"] = hour;
                    out["minute"] = minute;
                    out["second"] = second;
                }
            }
        }
    } else if (func == "schedule" && method == "set") {
        if (param.contains(key::kType) && param.contains("freq") && param.contains("hour") &&
            param.contains("minute")) {
            const int type = scheduleType(stringOrEmpty(param, key::kType));
            const std::string freq = stringOrEmpty(param, "freq");
            const auto hour = number<int32_t>(param.at("hour"));
            const auto minute = number<int32_t>(param.at("minute"));
            const auto second = numberOr0<int32_t>(param, "second");
            int code = scheduleFrequency(freq);
            int date = 0, weekday = 0;
            // "dow" counts only for a weekly entry and "date" only for a
            // monthly one; any unlisted word switches the entry off.
            if (code == 3) weekday = numberOr0<int32_t>(param, "dow");
            if (code == 4) date = numberOr0<int32_t>(param, "date");
            if (code < 0) code = 0;
            if (type) result = manager.SetDevicePowerSchedule(type, code, date, weekday, hour, minute, second, false);
        }
    } else if (func == "schedule" && method == "setfullweek") {
        const int type = scheduleType(stringOrEmpty(param, key::kType));
        const bool switchOn = param.contains("switchon") ? param.at("switchon").get<bool>() : false;
        const auto h = schedule_detail::week(param, "hour");
        const auto m = schedule_detail::week(param, "minute");
        if (type)
            result = manager.SetDevicePowerScheduleFullWeek(type, switchOn, h[0], m[0], h[1], m[1], h[2], m[2], h[3],
                                                            m[3], h[4], m[4], h[5], m[5], h[6], m[6], false);
    } else if (func == "schedule" && method == "getfullweek") {
        if (int type = scheduleType(stringOrEmpty(param, key::kType))) {
            bool switchOn = false;
            std::array<int, 7> h, m;
            h.fill(-1);
            m.fill(-1);
            result = manager.GetDevicePowerScheduleFullWeek(type, &switchOn, &h[0], &m[0], &h[1], &m[1], &h[2], &m[2],
                                                            &h[3], &m[3], &h[4], &m[4], &h[5], &m[5], &h[6], &m[6]);
            if (result == kSuccess) {
                out["switchon"] = switchOn;
                out["hour"] = h;
                out["minute"] = m;
            }
        }
    }

    out[key::kFunc] = func;
    out[key::kMethod] = method;
    out[key::kResult] = result;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
