// GPIO exports. Args: [id, mask] to read, [id, mask, value] to set, [id]
// for the capabilities. Unsigned outputs start at 77 unless preset.
#include "boardlink/boardlink.h"
#include "calls/client_calls.h"

namespace conformance {
namespace {

// Outputs::unsignedInt takes its start value from the caller, so the preset is read here:
// {"level": 3} makes level start at 3, no entry makes it 77. The result is null when the row lists
// the name in "null".
unsigned int* unsignedOutput(Outputs& out, const Json& c, const char* name) {
    return out.unsignedInt(name, c.value("preset", Json::object()).value(name, 77u));
}

// F is deduced as the export's pointer type, so one body serves both reads. The output slot is
// created while the arguments are evaluated, which is complete before f runs.
template <class F>
ClientOutcome read(F f, void* h, const Json& c, const char* name) {
    Outputs out(c);
    const int r = f(h, arg<unsigned int>(c, 0), arg<unsigned int>(c, 1), unsignedOutput(out, c, name));
    return {r, out.report()};
}

// Nothing comes back through pointers, so the outputs are an empty object, which is not the same
// JSON value as null.
template <class F>
ClientOutcome set(F f, void* h, const Json& c) {
    return {f(h, arg<unsigned int>(c, 0), arg<unsigned int>(c, 1), arg<unsigned int>(c, 2)), Json::object()};
}

[[maybe_unused]] const bool registered =
    (registerClientCalls({
         {"_GPIOGetLevel",
          [](const ClientApi& api, void* h, const Json& c) {
              return read(CONFORMANCE_EXPORT(api, _GPIOGetLevel), h, c, "level");
          }},
         {"_GPIOGetDirection",
          [](const ClientApi& api, void* h, const Json& c) {
              return read(CONFORMANCE_EXPORT(api, _GPIOGetDirection), h, c, "direction");
          }},
         {"_GPIOSetLevel",
          [](const ClientApi& api, void* h, const Json& c) { return set(CONFORMANCE_EXPORT(api, _GPIOSetLevel), h, c); }},
         {"_GPIOSetDirection",
          [](const ClientApi& api, void* h, const Json& c) {
              return set(CONFORMANCE_EXPORT(api, _GPIOSetDirection), h, c);
          }},
         {"_GPIOQueryId",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // Both are unsigned int*, so exchanging them in the call below would still compile,
              // and the report would show each value under the other's name.
              unsigned int* inputs = unsignedOutput(out, c, "inputs");
              unsigned int* outputs = unsignedOutput(out, c, "outputs");
              const int r = CONFORMANCE_EXPORT(api, _GPIOQueryId)(h, arg<unsigned int>(c, 0), inputs, outputs);
              return ClientOutcome{r, out.report()};
          }},
         {"_GPIOExportSysNode",
          [](const ClientApi& api, void* h, const Json&) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _GPIOExportSysNode)(h), Json::object()};
          }},
     }),
     true);

}  // namespace
}  // namespace conformance
