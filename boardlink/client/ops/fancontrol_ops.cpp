// Fan control and the feature-support query: the "fancontrol" requests.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "pipe_client.h"

using namespace boardlink::protocol;

namespace {

// Builds fan requests as JSON objects, sends them through TeskPipeClient and turns the replies
// into result codes and caller outputs. Calls that take a fan id or a step count test it against
// the client's fan count and its two curve lengths before sending. The request helpers set func,
// method and mode, and the read helpers take typed values out of the reply. Getters collect into
// locals and write through the caller's pointers only after the needed values have been read, so a
// failed read leaves the outputs as they were. Setters fold the answer into success or failure.
constexpr const char* kFan = category::kFanControl;
// The order is a contract: readCurve stores member i at index i, and the output lists of the curve
// getters follow the same order. Temperatures fill 0 to 3, set points 4 to 7.
constexpr const char* kCurveMembers[8] = {"temp1", "temp2", "temp3", "temp4", "fdrpm1", "fdrpm2", "fdrpm3", "fdrpm4"};

bool anyNull(std::initializer_list<const void*> pointers) {
    for (const void* p : pointers)
        if (!p) return true;
    return false;
}

// A member of a reply object as T, `absent` when it is missing; false when
// it is there but no number that fits.
template <class T>
bool readNumber(const Json& object, const char* member, T absent, T* out) {
    auto it = object.find(member);
    if (it == object.end()) {
        *out = absent;
        return true;
    }
    // An explicit null, a string or a boolean is there but no number, so it fails here instead of
    // reading as `absent`.
    if (!it->is_number()) return false;
    try {
        *out = number<T>(*it);
    } catch (const Json::exception&) {
        // The conversion throws for a number it refuses. Catching it here turns a bad reply into
        // an ordinary failure, and the getters then return a code instead of throwing.
        return false;
    }
    return true;
}

// The boolean twin of readNumber: a missing member gives `absent` and true, one of another type
// gives false with *out untouched. A number such as 1 does not count as true.
bool readBool(const Json& object, const char* member, bool absent, bool* out) {
    auto it = object.find(member);
    if (it == object.end()) {
        *out = absent;
        return true;
    }
    if (!it->is_boolean()) return false;
    *out = it->get<bool>();
    return true;
}

// A 4-point curve object: temperatures 1..4, then set points 1..4, each 0
// when absent.
bool readCurve(const Json& curve, uint32_t (&values)[8]) {
    // Without this test a list or a string would pass as a curve of zeros, because find on a value
    // that is no object finds nothing.
    if (!curve.is_object()) return false;
    // Stops at the first bad member with the earlier ones already stored, so callers pass a local
    // array and drop it on false. {"temp1": 40, "fdrpm1": 30} gives 40, 0, 0, 0, 30, 0, 0, 0.
    for (int i = 0; i < 8; ++i)
        if (!readNumber<uint32_t>(curve, kCurveMembers[i], 0, &values[i])) return false;
    return true;
}

// The first `count` numbers of a list member; false when it is missing,
// shorter or holds something else.
bool readList(const Json& param, const char* member, unsigned int count, std::vector<uint32_t>* out) {
    auto it = param.find(member);
    // The size test must come before the loop, since indexing a const JSON array is not range
    // checked. With count 8, a list of 7 fails and one of 10 has its last two entries ignored.
    if (it == param.end() || !it->is_array() || it->size() < count) return false;
    out->clear();
    for (unsigned int i = 0; i < count; ++i) {
        const Json& entry = (*it)[i];
        if (!entry.is_number()) return false;
        try {
            out->push_back(number<uint32_t>(entry));
        } catch (const Json::exception&) {
            return false;
        }
    }
    return true;
}

// Each inner pair starts with a string, so the JSON library makes an object of the list, not an
// array of arrays.
Json fanParam(const char* method, const char* func) { return Json{{key::kFunc, func}, {key::kMethod, method}}; }

// For the requests that share the func "fancontrol" and are told apart by a mode name. The caller
// adds the remaining members.
Json curveParam(const char* method, const char* mode) {
    Json param = fanParam(method, "fancontrol");
    param["mode"] = mode;
    return param;
}

// Folds every result other than success into kFailure. A kNotSupported from a by-fan setter
// therefore comes from its own argument checks, never from the reply.
int narrowed(int result) { return result == ResultCode::kSuccess ? ResultCode::kSuccess : ResultCode::kFailure; }

}  // namespace

// Unlike the fan setters, this hands back the result from the reply as it is, so callers may see
// codes other than success and failure.
int TeskPipeClient::GetFunctionSupport(int funType, bool* support) {
    if (!support) return kInvalidArgument;
    Json param = fanParam("get", "functionsupport");
    param["funType"] = funType;
    Json reply = Request(kFan, std::move(param));
    int result = kFailure;
    if (!ResultOf(reply, &result)) return kFailure;
    // Whatever the result: boardlinkd sends "support" only with 1.
    bool value = false;
    const Json& out = ParamOf(reply);
    // readBool alone would report a missing member as false and succeed. The contains test keeps
    // *support unchanged in that case, so callers should set it before the call.
    if (out.contains("support") && readBool(out, "support", false, &value)) *support = value;
    return result;
}

int TeskPipeClient::SetFanControlNormalMode() {
    int result = kFailure;
    // result starts as kFailure, so if ResultOf stores nothing the call reports failure.
    ResultOf(Request(kFan, curveParam("set", "normal")), &result);
    return narrowed(result);
}

int TeskPipeClient::SetFanControlFanModeWithNsmf(int fanModeId) {
    Json param = curveParam("set", "fanModeWithNsmf");
    param["fanModeId"] = fanModeId;
    int result = kFailure;
    ResultOf(Request(kFan, std::move(param)), &result);
    return narrowed(result);
}

// Sends a four-point curve for one fan. Only the fan id is checked here; temperatures and set
// points go out as given, in whatever order or range the caller chose.
int TeskPipeClient::SetFanControlManualModeByFan(unsigned int fanId, unsigned int temp1, unsigned int temp2,
                                                 unsigned int temp3, unsigned int temp4, unsigned int fdrpm1,
                                                 unsigned int fdrpm2, unsigned int fdrpm3, unsigned int fdrpm4) {
    // Ids count from 0: with a fan count of 2, ids 0 and 1 pass and 2 is refused without a
    // request.
    if (fanId >= static_cast<unsigned int>(fanCount_)) return kNotSupported;
    Json param = curveParam("set", "manualByFan");
    // The fan id travels inside "fanData" here, while the by-step requests put it at the top level
    // of the param.
    param["fanData"] =
        Json{{"fanId", fanId},   {"temp1", temp1},   {"temp2", temp2},   {"temp3", temp3},  {"temp4", temp4},
             {"fdrpm1", fdrpm1}, {"fdrpm2", fdrpm2}, {"fdrpm3", fdrpm3}, {"fdrpm4", fdrpm4}};
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kFan, std::move(param))), &result);
    return narrowed(result);
}

// Sends a curve of stepCount points as two parallel lists, where entry i of both makes one point.
// Both arrays must hold at least stepCount elements.
int TeskPipeClient::SetFanControlManualByFanStep(unsigned int fanId, unsigned int stepCount, unsigned int* temperatures,
                                                 unsigned int* setpoints) {
    if (fanId >= static_cast<unsigned int>(fanCount_)) return kNotSupported;
    // Just two curve lengths are accepted, both held by the client. The test comes before the
    // arrays are touched, so it also bounds how much is read from them.
    if (stepCount != static_cast<unsigned int>(curveStepsFirst_) &&
        stepCount != static_cast<unsigned int>(curveStepsSecond_))
        return kNotSupported;
    // Null arrays give kFailure here and in the by-step reads, not the kInvalidArgument of the
    // by-fan reads.
    if (!temperatures || !setpoints) return kFailure;
    Json param = curveParam("set", "manualByFanStep");
    param["fanId"] = fanId;
    param["stepcount"] = stepCount;
    param["templist"] = std::vector<uint32_t>(temperatures, temperatures + stepCount);
    param["fdrpmlist"] = std::vector<uint32_t>(setpoints, setpoints + stepCount);
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kFan, std::move(param))), &result);
    return narrowed(result);
}

namespace {

// The shared part of the two curve reads by fan: the reply's "fanData" into
// the eight outputs, all or none.
int curveByFan(const Json& param, int result, unsigned int* const (&outputs)[8]) {
    // The result is judged before the param is looked at, so curve data beside a failure code is
    // ignored.
    if (result != ResultCode::kSuccess) return ResultCode::kFailure;
    auto data = param.find("fanData");
    uint32_t values[8] = {};
    if (data == param.end() || !readCurve(*data, values)) return ResultCode::kFailure;
    // Runs only once all eight values are read. The callers have already ruled out null pointers,
    // which this loop relies on.
    for (int i = 0; i < 8; ++i) *outputs[i] = values[i];
    return ResultCode::kSuccess;
}

// The shared part of the two curve reads by step: both lists of stepCount
// points into the caller's arrays, or nothing.
int curveByStep(const Json& param, unsigned int stepCount, unsigned int* temperatures, unsigned int* setpoints) {
    std::vector<uint32_t> temps, duties;
    // Both lists are read in full before the copy below; a good "templist" with a short
    // "fdrpmlist" changes neither array.
    if (!readList(param, "templist", stepCount, &temps) || !readList(param, "fdrpmlist", stepCount, &duties))
        return ResultCode::kFailure;
    for (unsigned int i = 0; i < stepCount; ++i) {
        temperatures[i] = temps[i];
        setpoints[i] = duties[i];
    }
    return ResultCode::kSuccess;
}

// "result" of a curve read by step counts only beside both lists.
int stepResult(const Json& param) {
    // Stays kFailure when one of the three members is missing, and also when "result" is no
    // number, since readNumber then leaves it alone.
    int result = ResultCode::kFailure;
    if (param.contains("result") && param.contains("templist") && param.contains("fdrpmlist"))
        readNumber<int32_t>(param, "result", ResultCode::kFailure, &result);
    return result;
}

}  // namespace

// Reads the four-point curve under mode "fandataByFan". A curve member missing from "fanData"
// comes back as 0 with success, but a missing "fanData" is a failure.
int TeskPipeClient::GetFanControlFanDataByFan(unsigned int fanId, unsigned int* temp1, unsigned int* temp2,
                                              unsigned int* temp3, unsigned int* temp4, unsigned int* fdrpm1,
                                              unsigned int* fdrpm2, unsigned int* fdrpm3, unsigned int* fdrpm4) {
    // The id is tested before the pointers, so a bad id together with a null output gives
    // kNotSupported.
    if (fanId >= static_cast<unsigned int>(fanCount_)) return kNotSupported;
    if (anyNull({temp1, temp2, temp3, temp4, fdrpm1, fdrpm2, fdrpm3, fdrpm4})) return kInvalidArgument;
    Json param = curveParam("get", "fandataByFan");
    param["fanId"] = fanId;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, std::move(param)));
    int result = kFailure;
    ResultOf(reply, &result);
    // The pointers must be listed in the order of kCurveMembers; they share one type, so a swap
    // would compile and mix up the values.
    return curveByFan(ParamOf(reply), result, {temp1, temp2, temp3, temp4, fdrpm1, fdrpm2, fdrpm3, fdrpm4});
}

int TeskPipeClient::GetFanControlFanDataByFanStep(unsigned int fanId, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* setpoints) {
    if (fanId >= static_cast<unsigned int>(fanCount_)) return kNotSupported;
    if (stepCount != static_cast<unsigned int>(curveStepsFirst_) &&
        stepCount != static_cast<unsigned int>(curveStepsSecond_))
        return kNotSupported;
    if (!temperatures || !setpoints) return kFailure;
    Json param = curveParam("get", "fandataByFanStep");
    param["fanId"] = fanId;
    param["stepcount"] = stepCount;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, std::move(param)));
    // out is a reference, so reply has to stay a named local for as long as out is read.
    const Json& out = ParamOf(reply);
    if (stepResult(out) != kSuccess) return kFailure;
    return curveByStep(out, stepCount, temperatures, setpoints);
}

int TeskPipeClient::GetFanControlNsmfData(unsigned int* sysTemp1, unsigned int* sysTemp2, unsigned int* sysTemp3,
                                          unsigned int* sysTemp4, unsigned int* sysFdrpm1, unsigned int* sysFdrpm2,
                                          unsigned int* sysFdrpm3, unsigned int* sysFdrpm4, unsigned int* cpuTemp1,
                                          unsigned int* cpuTemp2, unsigned int* cpuTemp3, unsigned int* cpuTemp4,
                                          unsigned int* cpuFdrpm1, unsigned int* cpuFdrpm2, unsigned int* cpuFdrpm3,
                                          unsigned int* cpuFdrpm4) {
    // Two blocks of eight, system fan then CPU fan, each in the order of kCurveMembers. The loop
    // over the reply fills values in the same order.
    unsigned int* const outputs[16] = {sysTemp1,  sysTemp2,  sysTemp3,  sysTemp4, sysFdrpm1, sysFdrpm2,
                                       sysFdrpm3, sysFdrpm4, cpuTemp1,  cpuTemp2, cpuTemp3,  cpuTemp4,
                                       cpuFdrpm1, cpuFdrpm2, cpuFdrpm3, cpuFdrpm4};
    for (const unsigned int* p : outputs)
        if (!p) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, curveParam("get", "nsmfdata")));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    const Json& out = ParamOf(reply);
    uint32_t values[16] = {};
    // Start of the current fan's block: 0 for "sysfan", then 8 for "cpufan", so the CPU's fdrpm1
    // lands at 8 + 4 = 12.
    int first = 0;
    for (const char* fan : {"sysfan", "cpufan"}) {
        auto curve = out.find(fan);
        // Declared inside the loop so that it starts at zero on each pass; otherwise a missing
        // "cpufan" would repeat the system fan's curve.
        uint32_t part[8] = {};
        // A missing object reads as a curve of zeros.
        if (curve != out.end() && !readCurve(*curve, part)) return kFailure;
        for (int i = 0; i < 8; ++i) values[first + i] = part[i];
        first += 8;
    }
    for (int i = 0; i < 16; ++i) *outputs[i] = values[i];
    return kSuccess;
}

// The same steps as GetFanControlFanDataByFan with the mode "nsmfdataByFan"; keep the two in line
// when changing either.
int TeskPipeClient::GetFanControlNsmfDataByFan(unsigned int fanId, unsigned int* temp1, unsigned int* temp2,
                                               unsigned int* temp3, unsigned int* temp4, unsigned int* fdrpm1,
                                               unsigned int* fdrpm2, unsigned int* fdrpm3, unsigned int* fdrpm4) {
    if (fanId >= static_cast<unsigned int>(fanCount_)) return kNotSupported;
    if (anyNull({temp1, temp2, temp3, temp4, fdrpm1, fdrpm2, fdrpm3, fdrpm4})) return kInvalidArgument;
    Json param = curveParam("get", "nsmfdataByFan");
    param["fanId"] = fanId;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, std::move(param)));
    int result = kFailure;
    ResultOf(reply, &result);
    return curveByFan(ParamOf(reply), result, {temp1, temp2, temp3, temp4, fdrpm1, fdrpm2, fdrpm3, fdrpm4});
}

// Differs from GetFanControlFanDataByFanStep in its mode name and in sending modeId, which goes
// out unchecked.
int TeskPipeClient::GetFanControlNsmfDataByFanStep(unsigned int fanId, unsigned int modeId, unsigned int stepCount,
                                                   unsigned int* temperatures, unsigned int* setpoints) {
    if (fanId >= static_cast<unsigned int>(fanCount_)) return kNotSupported;
    if (stepCount != static_cast<unsigned int>(curveStepsFirst_) &&
        stepCount != static_cast<unsigned int>(curveStepsSecond_))
        return kNotSupported;
    if (!temperatures || !setpoints) return kFailure;
    Json param = curveParam("get", "nsmfdataByFanStep");
    param["fanId"] = fanId;
    param["modeId"] = modeId;
    param["stepcount"] = stepCount;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, std::move(param)));
    const Json& out = ParamOf(reply);
    if (stepResult(out) != kSuccess) return kFailure;
    return curveByStep(out, stepCount, temperatures, setpoints);
}

int TeskPipeClient::GetFanControlCapability(int* version, int* step, int* modeList, int* manualMap) {
    if (anyNull({version, step, modeList, manualMap})) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, fanParam("get", "fanCapability")));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    const Json& out = ParamOf(reply);
    // Defaults for missing members: -1 for the version, 0 for the rest. A reply with only "step" 1
    // succeeds with -1, 1, 0, 0, while a member of a wrong type fails the call and writes nothing.
    int32_t v = -1, s = 0, m = 0, f = 0;
    if (!readNumber<int32_t>(out, "fanmodever", -1, &v) || !readNumber<int32_t>(out, "step", 0, &s) ||
        !readNumber<int32_t>(out, "fanModeListBitMap", 0, &m) ||
        !readNumber<int32_t>(out, "fanSupportManualBitMap", 0, &f))
        return kFailure;
    *version = v;
    *step = s;
    *modeList = m;
    *manualMap = f;
    return kSuccess;
}

int TeskPipeClient::GetFanControlFanMode(int* mode) {
    if (!mode) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, fanParam("get", "fanmodenum")));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    // A successful reply without "mode" gives kSuccess with -1, so callers have to check the value
    // as well as the result.
    int32_t value = -1;
    if (!readNumber<int32_t>(ParamOf(reply), "mode", -1, &value)) return kFailure;
    *mode = value;
    return kSuccess;
}

int TeskPipeClient::SetFanControlFanMode(int mode) {
    Json param = fanParam("set", "fanmodenum");
    // "mode" is a number in this request, while curveParam puts a name under the same key. The
    // value is not range checked here.
    param["mode"] = mode;
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kFan, std::move(param))), &result);
    return narrowed(result);
}

int TeskPipeClient::GetFanControlFanSupport(unsigned int fanId, bool* support) {
    if (fanId >= static_cast<unsigned int>(fanCount_)) return kNotSupported;
    if (!support) return kInvalidArgument;
    Json param = fanParam("get", "fansupport");
    param["fanId"] = fanId;
    Json reply = SendRequest(GenerateReuqestMessage(kFan, std::move(param)));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    bool value = false;
    // A missing "support" counts as false and is written, unlike in GetFunctionSupport, where the
    // output keeps its old value.
    if (!readBool(ParamOf(reply), "support", false, &value)) return kFailure;
    *support = value;
    return kSuccess;
}
