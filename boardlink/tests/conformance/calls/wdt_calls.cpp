// Watchdog exports.
#include "boardlink/boardlink.h"
#include "calls/client_calls.h"

namespace conformance {
namespace {

[[maybe_unused]] const bool registered =
    (registerClientCalls({
         {"_GetWatchdogCapability",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // The three pointers share a type, and the order here is delay, clear, reset, while
              // _GetWdtConfigData ends with delay, reset, clear. Copying one call's order to the
              // other would compile and report two values under each other's names.
              int* delay = out.integer("maxDelay");
              int* clear = out.integer("maxClear");
              int* reset = out.integer("maxReset");
              // report() has to stay the second entry: braces are evaluated left to right, so the
              // export has filled the slots by then.
              return ClientOutcome{CONFORMANCE_EXPORT(api, _GetWatchdogCapability)(h, delay, clear, reset),
                                   out.report()};
          }},
         {"_DisableWatchdogTimer",
          [](const ClientApi& api, void* h, const Json&) {
              // Needs nothing but the handle, so the row's args are not looked at and may be
              // absent.
              return ClientOutcome{CONFORMANCE_EXPORT(api, _DisableWatchdogTimer)(h), Json::object()};
          }},
         {"_SetWatchdogTimerValue",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _SetWatchdogTimerValue)(h, arg<int>(c, 0)), Json::object()};
          }},
         {"_GetWatchdogTimerValue",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // The preset is read by hand because unsignedInt starts at whatever it is given: a
              // preset of 30 gives 30, none gives 77, and a call that fails without writing
              // reports that same number.
              unsigned int* seconds =
                  out.unsignedInt("seconds", c.value("preset", Json::object()).value("seconds", 77u));
              return ClientOutcome{CONFORMANCE_EXPORT(api, _GetWatchdogTimerValue)(h, seconds), out.report()};
          }},
         {"_WDogStart",
          [](const ClientApi& api, void* h, const Json& c) {
              const int r = CONFORMANCE_EXPORT(api, _WDogStart)(h, arg<bool>(c, 0), arg<int>(c, 1), arg<int>(c, 2),
                                                                arg<int>(c, 3));
              return ClientOutcome{r, Json::object()};
          }},
         {"_WDogStop",
          [](const ClientApi& api, void* h, const Json&) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _WDogStop)(h), Json::object()};
          }},
         {"_WDogClearTimer",
          [](const ClientApi& api, void* h, const Json&) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _WDogClearTimer)(h), Json::object()};
          }},
         {"_WDogGetWdtServiceStatus",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // An output left unwritten reports true here unless preset, so a row about a call
              // that must not write can preset false and expect it back.
              bool* running = out.flag("running");
              return ClientOutcome{CONFORMANCE_EXPORT(api, _WDogGetWdtServiceStatus)(h, running), out.report()};
          }},
         {"_GetWdtConfigData",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // switch is a C++ keyword, so the local is called on, while the slot and the report
              // keep the row's spelling. It is an int, not a flag: untouched and without a preset
              // it reports -77.
              int* on = out.integer("switch");
              int* delay = out.integer("delay");
              int* reset = out.integer("reset");
              int* clear = out.integer("clear");
              return ClientOutcome{CONFORMANCE_EXPORT(api, _GetWdtConfigData)(h, on, delay, reset, clear),
                                   out.report()};
          }},
     }),
     true);

}  // namespace
}  // namespace conformance
