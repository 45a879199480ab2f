// Fan control on the stand-in.
#include <cstddef>

#include "standin/recording_manager.h"

namespace conformance {
namespace {

// The handler's curve buffers hold 8 points: recorded whole, so what was cut
// and what was zero-filled shows.
constexpr size_t kBufferPoints = 8;

// Reads all kBufferPoints values whatever the step count, so a pointer that isn't null must have
// that many behind it. A null pointer is recorded as [], which keeps it apart from a buffer of
// eight zeros.
Json buffer(const unsigned int* values) {
    Json out = Json::array();
    if (values)
        for (size_t i = 0; i < kBufferPoints; ++i) out.push_back(values[i]);
    return out;
}

// A list output into a curve buffer, at most its 8 points.
void listInto(const Json& answer, const char* name, unsigned int* target) {
    // A named copy, because value() returns a temporary and the list reference below has to stay
    // valid through the loop. A list of 3 sets target[0] to target[2] and leaves the rest as the
    // caller had it.
    const Json outputs = answer.value("outputs", Json::object());
    if (!target || !outputs.contains(name)) return;
    const Json& list = outputs.at(name);
    for (size_t i = 0; i < list.size() && i < kBufferPoints; ++i) target[i] = list.at(i).get<unsigned int>();
}

}  // namespace

// The support flag and the return code are scripted separately, so a row can pair a failing code
// with a flag that is set. "supported" must be a JSON boolean.
int RecordingManager::GetFunctionSupport(int funType, bool* supported) {
    const Json& a = answer("GetFunctionSupport", {funType});
    output(a, "supported", supported);
    return returns(a);
}

int RecordingManager::GetFanControlFanMode(int* mode) {
    const Json& a = answer("GetFanControlFanMode", Json::array());
    output(a, "mode", mode);
    return returns(a);
}

// Nothing comes back but the code, so the answer goes straight to returns().
int RecordingManager::SetFanControlFanMode(int mode) { return returns(answer("SetFanControlFanMode", {mode})); }

int RecordingManager::GetFanControlFanSupport(unsigned int fan, bool* supported) {
    const Json& a = answer("GetFanControlFanSupport", {fan});
    output(a, "supported", supported);
    return returns(a);
}

int RecordingManager::SetFanControlNormalMode() { return returns(answer("SetFanControlNormalMode", Json::array())); }

// Takes the same argument as SetFanControlFanMode. Only the recorded call name shows which of the
// two was used.
int RecordingManager::SetFanControlFanModeWithNsmf(int mode) {
    return returns(answer("SetFanControlFanModeWithNsmf", {mode}));
}

// Recorded as one flat array of nine numbers: the fan, four temperatures, then four duties, so
// duty1 is at index 5.
int RecordingManager::SetFanControlManualModeByFan(unsigned int fan, unsigned int temp1, unsigned int temp2,
                                                   unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                                   unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    return returns(
        answer("SetFanControlManualModeByFan", {fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4}));
}

// The curves are nested arrays here, after the fan and the step count. With a step count of 3 each
// still holds eight values, so the points past the third can be checked too.
int RecordingManager::SetFanControlManualByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                                   unsigned int* duties) {
    return returns(answer("SetFanControlManualByFanStep", {fan, stepCount, buffer(temperatures), buffer(duties)}));
}

namespace {

// Pairs pointers and names by position, so callers must pass the four temperatures first and then
// the four duties. Scripted outputs of {"temp2": 60, "fdrpm1": 30} set only *temp2 and *duty1. A
// null pointer or an absent name is skipped.
void curveOutputs(const Json& a, unsigned int* const (&outputs)[8]) {
    static constexpr const char* kNames[8] = {"temp1",  "temp2",  "temp3",  "temp4",
                                              "fdrpm1", "fdrpm2", "fdrpm3", "fdrpm4"};
    const Json values = a.value("outputs", Json::object());
    for (size_t i = 0; i < 8; ++i)
        if (outputs[i] && values.contains(kNames[i])) *outputs[i] = values.at(kNames[i]).get<unsigned int>();
}

}  // namespace

// The duties are scripted under the "fdrpm1" to "fdrpm4" names, not as "duty1" and so on.
int RecordingManager::GetFanControlFanDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                                unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                                unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    const Json& a = answer("GetFanControlFanDataByFan", {fan});
    curveOutputs(a, {temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4});
    return returns(a);
}

// The step count is recorded but doesn't limit what is written: the scripted list's length does,
// up to kBufferPoints. With a step count of 4 and a "templist" of 6, six temperatures are written,
// so both buffers need room for eight. What they held on entry isn't recorded, unlike in the
// setter.
int RecordingManager::GetFanControlFanDataByFanStep(unsigned int fan, unsigned int stepCount,
                                                    unsigned int* temperatures, unsigned int* duties) {
    const Json& a = answer("GetFanControlFanDataByFanStep", {fan, stepCount});
    listInto(a, "templist", temperatures);
    listInto(a, "fdrpmlist", duties);
    return returns(a);
}

// Uses the same output names as GetFanControlFanDataByFan, so a script entry has the same form for
// both.
int RecordingManager::GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                                 unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                                 unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    const Json& a = answer("GetFanControlNsmfDataByFan", {fan});
    curveOutputs(a, {temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4});
    return returns(a);
}

// The mode is recorded between the fan and the step count: fan 2, mode 1 and 4 steps give [2, 1,
// 4].
int RecordingManager::GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int stepCount,
                                                     unsigned int* temperatures, unsigned int* duties) {
    const Json& a = answer("GetFanControlNsmfDataByFanStep", {fan, mode, stepCount});
    listInto(a, "templist", temperatures);
    listInto(a, "fdrpmlist", duties);
    return returns(a);
}

// Each of the four outputs is optional by itself. Their names are matched with case, so
// "modeversion" would leave *modeVersion alone.
int RecordingManager::GetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap,
                                              int* manualBitmap) {
    const Json& a = answer("GetFanControlCapability", Json::array());
    output(a, "modeVersion", modeVersion);
    output(a, "stepCount", stepCount);
    output(a, "modeListBitmap", modeListBitmap);
    output(a, "manualBitmap", manualBitmap);
    return returns(a);
}

}  // namespace conformance
