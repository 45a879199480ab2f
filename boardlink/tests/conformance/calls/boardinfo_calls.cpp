// Board information exports. Group args: [idList capacity, nameList
// capacity]; the lengths start at those capacities.
#include "boardlink/boardlink.h"
#include "calls/client_calls.h"

namespace conformance {
namespace {

// Registers one adapter per board information export, keyed by the export's name. An adapter
// builds Outputs from the client's JSON, calls the export with pointers taken from it, and returns
// the result together with the report. The three sensor group exports share one signature, so they
// go through this template, which reads two capacities from the arguments.
template <class F>
ClientOutcome group(F f, void* handle, const Json& client) {
    Outputs out(client);
    const auto idCapacity = arg<unsigned int>(client, 0);
    const auto nameCapacity = arg<unsigned int>(client, 1);
    char* ids = out.buffer("idlist", idCapacity);
    char* names = out.buffer("namelist", nameCapacity);
    // The length starts at the capacity the buffer was requested with: arguments [64, 128] give an
    // idlist of 64 with idlength 64, and a namelist of 128 with namelength 128.
    unsigned int* idLength = out.unsignedInt("idlength", idCapacity);
    unsigned int* nameLength = out.unsignedInt("namelength", nameCapacity);
    const int r = f(handle, ids, names, idLength, nameLength);
    // The report is taken after the export has returned, so that it can reflect what was written
    // through the pointers.
    return {r, out.report()};
}

// Registration happens as a side effect of initialising this constant. The comma expression
// discards whatever registerClientCalls returns and yields true, and nothing reads the constant,
// hence maybe_unused.
[[maybe_unused]] const bool registered =
    (registerClientCalls({
         {"_IsModelSupported",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              const int r = CONFORMANCE_EXPORT(api, _IsModelSupported)(h, out.flag("supported"));
              return ClientOutcome{r, out.report()};
          }},
         {"_HwmGetTemperature",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // Argument 0 of the JSON becomes the int after the handle; the output pointer has to
              // match the export's type, real here but integer for the fan speed.
              const int r = CONFORMANCE_EXPORT(api, _HwmGetTemperature)(h, arg<int>(c, 0), out.real("value"));
              return ClientOutcome{r, out.report()};
          }},
         {"_HwmGetFanSpeed",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              const int r = CONFORMANCE_EXPORT(api, _HwmGetFanSpeed)(h, arg<int>(c, 0), out.integer("value"));
              return ClientOutcome{r, out.report()};
          }},
         {"_HwmGetVoltage",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              const int r = CONFORMANCE_EXPORT(api, _HwmGetVoltage)(h, arg<int>(c, 0), out.real("value"));
              return ClientOutcome{r, out.report()};
          }},
         {"_GetSupportedVoltageGroup",
          [](const ClientApi& api, void* h, const Json& c) {
              // The macro's result is passed as a callable, and F is deduced from it.
              return group(CONFORMANCE_EXPORT(api, _GetSupportedVoltageGroup), h, c);
          }},
         {"_GetSupportedTemperatureGroup",
          [](const ClientApi& api, void* h, const Json& c) {
              return group(CONFORMANCE_EXPORT(api, _GetSupportedTemperatureGroup), h, c);
          }},
         {"_GetSupportedFanSpeedGroup",
          [](const ClientApi& api, void* h, const Json& c) {
              return group(CONFORMANCE_EXPORT(api, _GetSupportedFanSpeedGroup), h, c);
          }},
         {"_GetDeviceProductInfo",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              const int r = CONFORMANCE_EXPORT(api, _GetDeviceProductInfo)(h, out.integer("product"));
              return ClientOutcome{r, out.report()};
          }},
         {"_GetGpioPinType",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              const int r = CONFORMANCE_EXPORT(api, _GetGpioPinType)(h, out.integer("pintype"));
              return ClientOutcome{r, out.report()};
          }},
     }),
     true);

}  // namespace
}  // namespace conformance
