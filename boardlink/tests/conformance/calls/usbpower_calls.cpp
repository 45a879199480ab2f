// USB power exports. Args: [switch] for one state, [switch, enable] to set
// one, [byte] to set a group, [switch or byte, interval] to refresh,
// [switch, bufferSize] for the port names (a buffer of exactly that many
// bytes, "namelist"; none for a negative size), [name] for the switch
// behind a port ("null" may name "portname"). Unsigned outputs start at 77.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "boardlink/boardlink.h"
#include "calls/client_calls.h"

namespace conformance {
namespace {

// Outputs handles "null" only for the pointers it hands out; the port name is an input, so its
// entry is looked up here. The whole name has to match, and a row without a "null" list gives
// false.
bool passedNull(const Json& c, const char* name) {
    const Json nulls = c.value("null", Json::array());
    return std::find(nulls.begin(), nulls.end(), Json(name)) != nulls.end();
}

[[maybe_unused]] const bool registered =
    (registerClientCalls({
         {"_GetUsbPowerStatusBySingle",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // The flag's slot is made while the arguments are evaluated, before the export runs.
              // report() stays in a later statement, since it copies the values as they are at
              // that moment.
              const int r = CONFORMANCE_EXPORT(api, _GetUsbPowerStatusBySingle)(h, arg<int>(c, 0), out.flag("isenable"));
              return ClientOutcome{r, out.report()};
          }},
         {"_GetUsbPowerStatusByGroup",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // The start value is fixed: a preset for switchbyte is not read, while an entry in
              // "null" still makes the pointer null.
              const int r = CONFORMANCE_EXPORT(api, _GetUsbPowerStatusByGroup)(h, out.unsignedInt("switchbyte", 77u));
              return ClientOutcome{r, out.report()};
          }},
         {"_GetUsbPowerSWSupport",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              const int r = CONFORMANCE_EXPORT(api, _GetUsbPowerSWSupport)(h, out.unsignedInt("support", 77u));
              return ClientOutcome{r, out.report()};
          }},
         {"_SetUsbPowerBySingle",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _SetUsbPowerBySingle)(h, arg<int>(c, 0), arg<bool>(c, 1)),
                                   Json::object()};
          }},
         {"_SetUsbPowerByGroup",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _SetUsbPowerByGroup)(h, arg<unsigned int>(c, 0)),
                                   Json::object()};
          }},
         {"_RefreshUsbPowerBySingle",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{
                  CONFORMANCE_EXPORT(api, _RefreshUsbPowerBySingle)(h, arg<int>(c, 0), arg<int>(c, 1)),
                  Json::object()};
          }},
         {"_RefreshUsbPowerByGroup",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{
                  CONFORMANCE_EXPORT(api, _RefreshUsbPowerByGroup)(h, arg<unsigned int>(c, 0), arg<int>(c, 1)),
                  Json::object()};
          }},
         {"_GetUsbPowerAvailableUsbPort",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              const int size = arg<int>(c, 1);
              // Clamped at zero before the cast, as a negative int turned unsigned would ask for a
              // huge block. The export still gets the row's own size: for -5 it sees size -5 with
              // a buffer of no bytes (not null unless the row says so), and namelist is reported
              // as an empty string. For 16 the report has 16 characters, x where nothing was
              // written.
              char* names = out.buffer("namelist", static_cast<unsigned int>(std::max(size, 0)));
              const int r = CONFORMANCE_EXPORT(api, _GetUsbPowerAvailableUsbPort)(h, arg<int>(c, 0), names, size);
              return ClientOutcome{r, out.report()};
          }},
         {"_GetUsbPowerCorrespondingSwitch",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // Read even when the pointer will be null, so such a row still has to give a string
              // in args[0].
              const std::string text = arg<std::string>(c, 0);
              // A writable copy with its own terminator, kept in this scope so the pointer stays
              // valid through the call. An empty name still gives one byte, the terminator, and so
              // differs from a null pointer.
              std::vector<char> name(text.begin(), text.end());
              name.push_back('\0');
              char* portName = passedNull(c, "portname") ? nullptr : name.data();
              const int r = CONFORMANCE_EXPORT(api, _GetUsbPowerCorrespondingSwitch)(h, portName, out.integer("switchnr"));
              return ClientOutcome{r, out.report()};
          }},
     }),
     true);

}  // namespace
}  // namespace conformance
