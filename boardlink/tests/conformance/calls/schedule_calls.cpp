// Power-schedule exports. The full week's outputs are reported as "hour"
// and "minute" arrays, Monday first; "null" may name "switchon" or a day's
// output as "hour3"/"minute3" (0 Monday).
#include <array>
#include <string>

#include "boardlink/boardlink.h"
#include "calls/client_calls.h"

namespace conformance {
namespace {

// In the order _GetDevicePowerSchedule takes its pointers: entry i is both the reported name and
// the position in the call.
constexpr const char* kOutputs[] = {"freq", "date", "weekday", "hour", "minute", "second"};

ClientOutcome fullWeek(const ClientApi& api, void* h, const Json& c) {
    Outputs out(c);
    bool* on = out.flag("switchon");
    std::array<int*, 7> hours, minutes;
    for (size_t day = 0; day < 7; ++day) {
        // The temporary string lasts until the end of this statement, which is enough because the
        // slot keeps its own copy of the name.
        hours[day] = out.integer(("hour" + std::to_string(day)).c_str());
        minutes[day] = out.integer(("minute" + std::to_string(day)).c_str());
    }
    // Hours and minutes alternate day by day. All fourteen are int*, so the compiler would not
    // notice a swapped pair.
    const int r = CONFORMANCE_EXPORT(api, _GetDevicePowerScheduleFullWeek)(
        h, arg<int>(c, 0), on, hours[0], minutes[0], hours[1], minutes[1], hours[2], minutes[2], hours[3], minutes[3],
        hours[4], minutes[4], hours[5], minutes[5], hours[6], minutes[6]);
    // The days as two arrays, as the reply carries them.
    Json reported = out.report(), folded = Json::object();
    Json h7 = Json::array(), m7 = Json::array();
    for (size_t day = 0; day < 7; ++day) {
        const std::string hk = "hour" + std::to_string(day), mk = "minute" + std::to_string(day);
        // A nulled output is missing from the report and is skipped, not filled in, so later days
        // move up: with "hour3" nulled, hour has six entries and hour[3] is day 4, while minute
        // keeps seven.
        if (reported.contains(hk)) h7.push_back(reported[hk]);
        if (reported.contains(mk)) m7.push_back(reported[mk]);
    }
    if (reported.contains("switchon")) folded["switchon"] = reported["switchon"];
    // Both keys are present even when every day was nulled, then as empty arrays; switchon is left
    // out instead.
    folded["hour"] = h7;
    folded["minute"] = m7;
    return {r, folded};
}

[[maybe_unused]] const bool registered =
    (registerClientCalls({
         {"_GetDevicePowerSchedule",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              int* o[6];
              for (size_t i = 0; i < 6; ++i) o[i] = out.integer(kOutputs[i]);
              const int r = CONFORMANCE_EXPORT(api, _GetDevicePowerSchedule)(h, arg<int>(c, 0), o[0], o[1], o[2], o[3],
                                                                             o[4], o[5]);
              return ClientOutcome{r, out.report()};
          }},
         {"_SetDevicePowerSchedule",
          [](const ClientApi& api, void* h, const Json& c) {
              // args[0] to args[6] are integers and args[7] a JSON boolean; get<bool> throws on a
              // number such as 1.
              const int r = CONFORMANCE_EXPORT(api, _SetDevicePowerSchedule)(
                  h, arg<int>(c, 0), arg<int>(c, 1), arg<int>(c, 2), arg<int>(c, 3), arg<int>(c, 4), arg<int>(c, 5),
                  arg<int>(c, 6), arg<bool>(c, 7));
              return ClientOutcome{r, Json::object()};
          }},
         {"_GetDevicePowerScheduleFullWeek", &fullWeek},
         {"_SetDevicePowerScheduleFullWeek",
          [](const ClientApi& api, void* h, const Json& c) {
              int v[14];
              // The row lists 17 arguments: an integer at 0, a boolean at 1, the fourteen values
              // at 2 to 15 (i = 13 reads 15) and a boolean at 16.
              for (size_t i = 0; i < 14; ++i) v[i] = arg<int>(c, 2 + i);
              const int r = CONFORMANCE_EXPORT(api, _SetDevicePowerScheduleFullWeek)(
                  h, arg<int>(c, 0), arg<bool>(c, 1), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                  v[11], v[12], v[13], arg<bool>(c, 16));
              return ClientOutcome{r, Json::object()};
          }},
     }),
     true);

}  // namespace
}  // namespace conformance
