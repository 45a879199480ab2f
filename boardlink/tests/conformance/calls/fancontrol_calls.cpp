// Fan-control exports. Curves by step: "args" carries the arrays, "null" may
// name "temperatures" or "setpoints"; read curves are reported as
// "temperatures" and "setpoints", all 8 entries of the caller's arrays (so a
// write past the step count shows), each starting at 77 unless "preset"
// gives an array. Curves by fan: "temp1".."fdrpm4", each starting at 77.
#include <algorithm>
#include <string>
#include <vector>

#include "boardlink/boardlink.h"
#include "calls/client_calls.h"

namespace conformance {
namespace {

// Output names in the order byFan passes the pointers: 0 to 3 are the temp entries, 4 to 7 the
// fdrpm ones. Reordering the list would report values under the wrong names, as nothing else ties
// a name to its position.
constexpr const char* kCurve[8] = {"temp1", "temp2", "temp3", "temp4", "fdrpm1", "fdrpm2", "fdrpm3", "fdrpm4"};

bool isNull(const Json& c, const char* name) {
    const Json nulls = c.value("null", Json::array());
    return std::find(nulls.begin(), nulls.end(), name) != nulls.end();
}

// Eight points of a caller's array.
struct Points {
    unsigned int values[8];
    bool null;
    // Layers the start values: 77 everywhere, then the preset array over the front. A preset of
    // [30, 40] gives 30, 40 and six times 77; entries after the eighth are ignored.
    Points(const Json& c, const char* name) : null(isNull(c, name)) {
        std::fill_n(values, 8, 77u);
        const Json preset = c.value("preset", Json::object());
        // The check comes first because operator[] on a const Json must not be given a missing
        // key.
        if (preset.contains(name))
            for (size_t i = 0; i < preset[name].size() && i < 8; ++i) values[i] = preset[name][i].get<unsigned int>();
    }
    // From the row's argument list instead.
    Points(const Json& c, const char* name, size_t argIndex) : Points(c, name) {
        // The row's list goes over what the delegated constructor set: [20, 35] replaces the first
        // two values and leaves the other six at their preset or 77. at() throws if the argument
        // is missing, even when the row nulls this array.
        const Json& list = c.at("args").at(argIndex);
        for (size_t i = 0; i < list.size() && i < 8; ++i) values[i] = list[i].get<unsigned int>();
    }
    unsigned int* get() { return null ? nullptr : values; }
    Json report() const { return Json(std::vector<unsigned int>(values, values + 8)); }
};

ClientOutcome byFan(const ClientApi& api, void* h, const Json& c, bool nsmf) {
    Outputs out(c);
    unsigned int* o[8];
    // unsignedInt does not look at the row's preset, so it is read here and handed in as the start
    // value; a name listed in "null" still gives a null pointer.
    for (size_t i = 0; i < 8; ++i)
        o[i] = out.unsignedInt(kCurve[i], c.value("preset", Json::object()).value(kCurve[i], 77u));
    // Both functions need the same signature for this to compile. Only the chosen side is
    // evaluated, so with a loaded library only that export is looked up.
    auto call = nsmf ? CONFORMANCE_EXPORT(api, _GetFanControlNsmfDataByFan)
                     : CONFORMANCE_EXPORT(api, _GetFanControlFanDataByFan);
    const int r = call(h, arg<unsigned int>(c, 0), o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
    return {r, out.report()};
}

// The arrays are reported whatever r is, so a failed call that still wrote into them shows. A
// nulled array gets no key at all.
ClientOutcome readByStep(int r, const Points& t, const Points& d) {
    Json outputs = Json::object();
    if (!t.null) outputs["temperatures"] = t.report();
    if (!d.null) outputs["setpoints"] = d.report();
    return {r, outputs};
}

// The initializer is there for its side effect: the comma expression runs registerClientCalls
// during static initialisation, then yields true. Nothing refers to this file by name, so a linker
// taking it from a static archive could leave it out, and its exports would be missing from the
// table.
[[maybe_unused]] const bool registered =
    (registerClientCalls({
         {"_GetFunctionSupport",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              // Starts true, so a row expecting false sees whether it was written; one expecting
              // true needs a preset of false to see the same.
              bool* support = out.flag("support");
              const int r = CONFORMANCE_EXPORT(api, _GetFunctionSupport)(h, support, arg<int>(c, 0));
              return ClientOutcome{r, out.report()};
          }},
         {"_SetFanControlNormalMode",
          [](const ClientApi& api, void* h, const Json&) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _SetFanControlNormalMode)(h), Json::object()};
          }},
         {"_SetFanControlFanModeWithNsmf",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _SetFanControlFanModeWithNsmf)(h, arg<int>(c, 0)),
                                   Json::object()};
          }},
         {"_SetFanControlManualModeByFan",
          [](const ClientApi& api, void* h, const Json& c) {
              // All nine arguments are converted before the call, so a row with fewer throws out
              // of at() without the export having run.
              unsigned int v[9];
              for (size_t i = 0; i < 9; ++i) v[i] = arg<unsigned int>(c, i);
              const int r = CONFORMANCE_EXPORT(api, _SetFanControlManualModeByFan)(h, v[0], v[1], v[2], v[3], v[4],
                                                                                   v[5], v[6], v[7], v[8]);
              return ClientOutcome{r, Json::object()};
          }},
         {"_SetFanControlManualByFanStep",
          [](const ClientApi& api, void* h, const Json& c) {
              // args[2] and args[3] hold the arrays. A shorter list is padded with preset values
              // or 77, not cut, so the export gets eight readable entries whatever args[1] says.
              Points t(c, "temperatures", 2), d(c, "setpoints", 3);
              const int r = CONFORMANCE_EXPORT(api, _SetFanControlManualByFanStep)(
                  h, arg<unsigned int>(c, 0), arg<unsigned int>(c, 1), t.get(), d.get());
              return ClientOutcome{r, Json::object()};
          }},
         {"_GetFanControlFanDataByFan",
          [](const ClientApi& api, void* h, const Json& c) { return byFan(api, h, c, false); }},
         {"_GetFanControlNsmfDataByFan",
          [](const ClientApi& api, void* h, const Json& c) { return byFan(api, h, c, true); }},
         {"_GetFanControlFanDataByFanStep",
          [](const ClientApi& api, void* h, const Json& c) {
              Points t(c, "temperatures"), d(c, "setpoints");
              const int r = CONFORMANCE_EXPORT(api, _GetFanControlFanDataByFanStep)(
                  h, arg<unsigned int>(c, 0), arg<unsigned int>(c, 1), t.get(), d.get());
              return readByStep(r, t, d);
          }},
         {"_GetFanControlNsmfDataByFanStep",
          [](const ClientApi& api, void* h, const Json& c) {
              Points t(c, "temperatures"), d(c, "setpoints");
              const int r = CONFORMANCE_EXPORT(api, _GetFanControlNsmfDataByFanStep)(
                  h, arg<unsigned int>(c, 0), arg<unsigned int>(c, 1), arg<unsigned int>(c, 2), t.get(), d.get());
              return readByStep(r, t, d);
          }},
         {"_GetFanControlCapability",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              int* version = out.integer("version");
              int* step = out.integer("step");
              int* modes = out.integer("modeList");
              int* manual = out.integer("manualMap");
              const int r = CONFORMANCE_EXPORT(api, _GetFanControlCapability)(h, version, step, modes, manual);
              return ClientOutcome{r, out.report()};
          }},
         {"_GetFanControlFanMode",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              int* mode = out.integer("mode");
              // Entries in braces are evaluated left to right, so the call has written mode before
              // report() reads it. A plain function call with the same two arguments would not
              // promise that order.
              return ClientOutcome{CONFORMANCE_EXPORT(api, _GetFanControlFanMode)(h, mode), out.report()};
          }},
         {"_SetFanControlFanMode",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{CONFORMANCE_EXPORT(api, _SetFanControlFanMode)(h, arg<int>(c, 0)), Json::object()};
          }},
         {"_GetFanControlFanSupport",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              bool* support = out.flag("support");
              const int r = CONFORMANCE_EXPORT(api, _GetFanControlFanSupport)(h, arg<unsigned int>(c, 0), support);
              return ClientOutcome{r, out.report()};
          }},
     }),
     true);

}  // namespace
}  // namespace conformance
