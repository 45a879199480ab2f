// The "fancontrol" handler, written against any manager with
// TeskCHwIoManager's fan operations so tests can serve it answers no
// emulated board gives. boardlinkd runs it on its manager
// (ProcessFanControlReq).
//
// "param": "method" and "func" name the operation, "mode" the curve
// operation of "fancontrol" (or the fan mode itself). A curve set by step
// goes through buffers of 8 points: longer lists are cut, the step count
// goes to the manager as sent.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "handlers/handler.h"

namespace boardlink::daemon {

namespace fancontrol_detail {

using namespace protocol;

// The most points a curve has: the size of the curve buffers.
inline constexpr size_t kCurvePoints = 8;

// A list member as unsigned numbers; anything but an array of JSON numbers
// throws (error reply).
inline std::vector<uint32_t> numberList(const Json& param, const char* member) {
    const Json& list = param.at(member);
    if (!list.is_array())
        throw Json::type_error::create(302, std::string("type must be array, but is ") + list.type_name(), &list);
    std::vector<uint32_t> out;
    out.reserve(list.size());
    for (const Json& entry : list) out.push_back(number<uint32_t>(entry));
    return out;
}

// The step counts of a curve: 4 and 8 points.
inline bool curveStepCount(int32_t stepCount) { return stepCount == 4 || stepCount == static_cast<int32_t>(kCurvePoints); }

// A list shorter than the step count fails the request before the manager
// is called.
inline void requireEntries(const std::vector<uint32_t>& list, int32_t stepCount, const char* member) {
    if (static_cast<size_t>(stepCount) > list.size())
        throw std::out_of_range(std::string(member) + " has " + std::to_string(list.size()) +
                                " entries, fewer than stepcount");
}

template <class Manager>
int setCurveByStep(const Json& param, Manager& manager, DaemonLog& logger) {
    const auto fanId = static_cast<unsigned int>(number<int32_t>(param.at("fanId")));
    const int32_t stepCount = number<int32_t>(param.at("stepcount"));
    const std::vector<uint32_t> temps = numberList(param, "templist");
    const std::vector<uint32_t> duties = numberList(param, "fdrpmlist");
    if (stepCount < 0) throw std::out_of_range("stepcount " + std::to_string(stepCount) + " is negative");
    requireEntries(temps, stepCount, "templist");
    requireEntries(duties, stepCount, "fdrpmlist");
    // The points go into the board log only for a curve the manager takes:
    // any other count would let one request write thousands of lines.
    if (curveStepCount(stepCount)) {
        for (int i = 1; i <= stepCount; ++i)
            logger.Info("Process TempArray data temp%d = %d", i, static_cast<int>(temps[static_cast<size_t>(i) - 1]));
        for (int i = 1; i <= stepCount; ++i)
            logger.Info("Process FDRPMArray data fdrpm%d = %d", i, static_cast<int>(duties[static_cast<size_t>(i) - 1]));
    }
    // The buffers hold one curve: a longer list is cut to its first points,
    // and the manager, which gets the step count as sent, refuses any count
    // but 4 and 8.
    unsigned int tempBuffer[kCurvePoints] = {};
    unsigned int dutyBuffer[kCurvePoints] = {};
    std::copy_n(temps.begin(), std::min(temps.size(), kCurvePoints), tempBuffer);
    std::copy_n(duties.begin(), std::min(duties.size(), kCurvePoints), dutyBuffer);
    return manager.SetFanControlManualByFanStep(fanId, static_cast<unsigned int>(stepCount), tempBuffer, dutyBuffer);
}

template <class Manager>
int setFanControl(const Json& param, Manager& manager, DaemonLog& logger) {
    if (!param.contains("mode")) return kFailure;
    const std::string mode = stringOrEmpty(param, "mode");
    if (mode == "normal") return manager.SetFanControlNormalMode();
    if (mode == "fanModeWithNsmf") {
        if (!param.contains("fanModeId")) return kFailure;
        return manager.SetFanControlFanModeWithNsmf(number<int32_t>(param.at("fanModeId")));
    }
    if (mode == "manualByFan") {
        if (!param.contains("fanData")) return kFailure;
        const Json& data = param.at("fanData");
        if (!data.is_object())
            throw Json::type_error::create(302, std::string("type must be object, but is ") + data.type_name(), &data);
        auto value = [&](const char* member) { return static_cast<unsigned int>(numberOr0<int32_t>(data, member)); };
        // Read in the manager's argument order before it is called.
        const unsigned int fanId = value("fanId");
        const unsigned int t1 = value("temp1"), t2 = value("temp2"), t3 = value("temp3"), t4 = value("temp4");
        const unsigned int d1 = value("fdrpm1"), d2 = value("fdrpm2"), d3 = value("fdrpm3"), d4 = value("fdrpm4");
        return manager.SetFanControlManualModeByFan(fanId, t1, t2, t3, t4, d1, d2, d3, d4);
    }
    if (mode == "manualByFanStep") {
        for (const char* member : {"fanId", "stepcount", "templist", "fdrpmlist"})
            if (!param.contains(member)) return kFailure;
        return setCurveByStep(param, manager, logger);
    }
    return kFailure;
}

template <class Manager>
int getFanControl(const Json& param, Manager& manager, Json& out) {
    if (!param.contains("mode") || !param.contains("fanId")) return kFailure;
    const std::string mode = stringOrEmpty(param, "mode");
    const auto fanId = static_cast<unsigned int>(number<int32_t>(param.at("fanId")));
    int result = kFailure;
    if (param.contains("stepcount")) {
        const auto stepCount = static_cast<unsigned int>(number<int32_t>(param.at("stepcount")));
        unsigned int temps[kCurvePoints] = {};
        unsigned int duties[kCurvePoints] = {};
        if (mode == "nsmfdataByFanStep" && param.contains("modeId")) {
            const auto modeId = static_cast<unsigned int>(number<int32_t>(param.at("modeId")));
            result = manager.GetFanControlNsmfDataByFanStep(fanId, modeId, stepCount, temps, duties);
        } else if (mode == "fandataByFanStep") {
            result = manager.GetFanControlFanDataByFanStep(fanId, stepCount, temps, duties);
        }
        if (result == kSuccess) {
            const size_t points = std::min<size_t>(stepCount, kCurvePoints);
            out["templist"] = std::vector<uint32_t>(temps, temps + points);
            out["fdrpmlist"] = std::vector<uint32_t>(duties, duties + points);
        }
        return result;
    }
    unsigned int v[8] = {};
    if (mode == "fandataByFan")
        result = manager.GetFanControlFanDataByFan(fanId, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    else if (mode == "nsmfdataByFan")
        result = manager.GetFanControlNsmfDataByFan(fanId, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    if (result == kSuccess)
        out["fanData"] = Json{{"temp1", v[0]},  {"temp2", v[1]},  {"temp3", v[2]},  {"temp4", v[3]},
                              {"fdrpm1", v[4]}, {"fdrpm2", v[5]}, {"fdrpm3", v[6]}, {"fdrpm4", v[7]}};
    return result;
}

}  // namespace fancontrol_detail

template <class Manager>
Json fanControlReply(const Json& param, Manager& manager, DaemonLog& logger) {
    using namespace protocol;
    using namespace fancontrol_detail;
    Json reply = startReply(category::kFanControl);
    if (!param.contains(key::kMethod) || !param.contains(key::kFunc)) return reply;
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    Json out = Json::object();

    if (method == "set" && func == "fancontrol") {
        result = setFanControl(param, manager, logger);
    } else if (method == "get" && func == "fancontrol") {
        result = getFanControl(param, manager, out);
    } else if (method == "get" && func == "fanCapability") {
        int version = 0, step = 0, modeList = 0, manualMap = 0;
        result = manager.GetFanControlCapability(&version, &step, &modeList, &manualMap);
        if (result == kSuccess) {
            out["fanmodever"] = version;
            out["step"] = step;
            out["fanModeListBitMap"] = modeList;
            out["fanSupportManualBitMap"] = manualMap;
        }
    } else if (method == "set" && func == "fanmode") {
        // Only a boolean: a number here is the error reply.
        if (param.contains("mode")) result = manager.SetFanControlFanMode(param.at("mode").get<bool>() ? 1 : 0);
    } else if (method == "set" && func == "fanmodenum") {
        if (param.contains("mode")) result = manager.SetFanControlFanMode(number<int32_t>(param.at("mode")));
    } else if (method == "get" && func == "fanmodenum") {
        int mode = -1;
        result = manager.GetFanControlFanMode(&mode);
        if (result == kSuccess) out["mode"] = mode;
    } else if (method == "get" && func == "fansupport") {
        if (param.contains("fanId")) {
            bool support = false;
            result = manager.GetFanControlFanSupport(static_cast<unsigned int>(number<int32_t>(param.at("fanId"))),
                                                     &support);
            if (result == kSuccess) out["support"] = support;
        }
    } else if (method == "get" && func == "functionsupport") {
        if (param.contains("funType")) {
            bool support = false;
            result = manager.GetFunctionSupport(number<int32_t>(param.at("funType")), &support);
            if (result == kSuccess) out["support"] = support;
        }
    }

    out[key::kFunc] = func;
    out[key::kMethod] = method;
    out[key::kResult] = result;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
