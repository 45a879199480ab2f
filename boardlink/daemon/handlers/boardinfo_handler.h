// The "boardinfo" handler, written against any manager with
// TeskCHwIoManager's board-information operations so tests can serve it
// answers no emulated board gives. boardlinkd runs it on its manager
// (ProcessBoardInfoReq).
//
// "param": "func" names the operation, "type" the sensor name (or a word
// only echoed); "idlength" and "namelength" the caller's list capacities.
// The reply echoes "func" and "type" (never "method") with "result" and the
// outputs.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "handlers/handler.h"

namespace boardlink::daemon {

namespace boardinfo_detail {

// The list text of a buffer: up to its first zero byte, never beyond it.
inline std::string listText(const std::vector<char>& buffer) {
    return {buffer.data(), ::strnlen(buffer.data(), buffer.size())};
}

// One of the three group operations: lists into capped buffers, the lengths
// as the manager left them, or as the request gave them where the manager
// did not touch them.
// Returns the reported lengths, for the caller's debug line.
template <class Call>
std::pair<unsigned int, unsigned int> group(const Json& param, Json& out, int& result, DaemonLog& logger,
                                            const char* operation, Call&& call) {
    using protocol::numberOr0;
    const uint32_t idRequested = numberOr0<uint32_t>(param, "idlength");
    const uint32_t nameRequested = numberOr0<uint32_t>(param, "namelength");
    const unsigned int idCapacity = std::min(idRequested, kMaxSensorListBuffer);
    const unsigned int nameCapacity = std::min(nameRequested, kMaxSensorListBuffer);
    // At least one byte each: a capacity of 0 is still a buffer, not a null
    // pointer, so the manager answers -4 with the sizes rather than -1.
    std::vector<char> ids(std::max(idCapacity, 1u), '\0');
    std::vector<char> names(std::max(nameCapacity, 1u), '\0');
    unsigned int idLength = idCapacity;
    unsigned int nameLength = nameCapacity;
    result = call(ids.data(), names.data(), &idLength, &nameLength);
    if (result == protocol::kSuccess) {
        const std::string idList = listText(ids);
        const std::string nameList = listText(names);
        logger.Debug("%s Success - idlist:%s, namelist:%s", operation, idList.c_str(), nameList.c_str());
        out["idlist"] = idList;
        out["namelist"] = nameList;
    }
    // After 1 and -4 the lengths are the sizes the lists need; otherwise the
    // manager leaves them alone, and the caller gets its own values back
    // rather than the capped ones.
    if (result != protocol::kSuccess && result != protocol::kBufferTooSmall) {
        if (idLength == idCapacity) idLength = idRequested;
        if (nameLength == nameCapacity) nameLength = nameRequested;
    }
    out["idlength"] = idLength;
    out["namelength"] = nameLength;
    return {idLength, nameLength};
}

}  // namespace boardinfo_detail

template <class Manager>
Json boardInfoReply(const Json& param, Manager& manager, DaemonLog& logger) {
    using namespace protocol;
    Json reply = startReply(category::kBoardInfo);
    if (!param.contains(key::kType) || !param.contains(key::kFunc)) return reply;
    const std::string type = stringOrEmpty(param, key::kType);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    Json out = Json::object();

    if (func == "temperature") {
        if (int id = sensorId(kTemperatureSensors, type)) {
            float value = 0;
            result = manager.HwmGetTemperature(id, &value);
            if (result == kSuccess) {
                logger.Debug("GetTemp Success, temp %f", static_cast<double>(value));
                out["value"] = value;
            }
        } else {
            result = kInvalidArgument;
        }
    } else if (func == "fanspeed") {
        if (int id = sensorId(kFanSensors, type)) {
            int value = 0;
            result = manager.HwmGetFanSpeed(id, &value);
            if (result == kSuccess) {
                logger.Debug("GetFanSpeed Success, rpm %d", value);
                out["value"] = value;
            }
        } else {
            result = kInvalidArgument;
        }
    } else if (func == "voltage") {
        // An unknown voltage name stays at 0, unlike the other two readings.
        if (int id = sensorId(kVoltageSensors, type)) {
            float value = 0;
            result = manager.HwmGetVoltage(id, &value);
            if (result == kSuccess) {
                logger.Debug("GetVolt Success, volt %f", static_cast<double>(value));
                out["value"] = value;
            }
        }
    } else if (func == "voltagegroup") {
        const auto [idLength, nameLength] =
            boardinfo_detail::group(param, out, result, logger, "HwmGetSupportedVoltageGroup",
                                    [&](auto... a) { return manager.HwmGetSupportedVoltageGroup(a...); });
        logger.Debug("HwmGetSupportedVoltageGroup - idlength:%d, namelength:%d", static_cast<int>(idLength),
                     static_cast<int>(nameLength));
    } else if (func == "temperaturegroup") {
        const auto [idLength, nameLength] =
            boardinfo_detail::group(param, out, result, logger, "HwmGetSupportedTemperatureGroup",
                                    [&](auto... a) { return manager.HwmGetSupportedTemperatureGroup(a...); });
        logger.Debug("HwmGetSupportedTemperatureGroup - idlength:%d, namelength:%d", static_cast<int>(idLength),
                     static_cast<int>(nameLength));
    } else if (func == "fanspeedgroup") {
        const auto [idLength, nameLength] =
            boardinfo_detail::group(param, out, result, logger, "HwmGetSupportedFanSpeedGroup",
                                    [&](auto... a) { return manager.HwmGetSupportedFanSpeedGroup(a...); });
        logger.Debug(" HwmGetSupportedFanSpeedGroup- idlength:%d, namelength:%d", static_cast<int>(idLength),
                     static_cast<int>(nameLength));
    } else if (func == "modelsupported") {
        const bool supported = manager.isModelSupported();
        logger.Info(supported ? "modelsupported isSupported" : "modelsupported isNotSupported");
        out["value"] = supported;
        result = kSuccess;
    } else if (func == "productinfo") {
        int product = 0;
        result = manager.GetProductInfo(&product);
        if (result == kSuccess) out["product"] = product;
    } else if (func == "pintype") {
        int pinType = 0;
        result = manager.GetGpioPinType(&pinType);
        if (result == kSuccess) out["pintype"] = pinType;
    }

    out[key::kFunc] = func;
    out[key::kType] = type;
    out[key::kResult] = result;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
