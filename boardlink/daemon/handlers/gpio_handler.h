// The "gpio" handler, written against any manager with TeskCHwIoManager's
// GPIO operations so tests can serve it answers no emulated board gives.
// boardlinkd runs it on its manager (ProcessGPIOReq).
//
// "param": "func" "level", "direction", "directioncaps" or "sysnode",
// "method" "get", "set" or "export", and "id", "bitmask", "level",
// "direction". A read or set with "bitmask" (and, to set, its value) uses
// the manager's form with a mask; otherwise the form that derives the mask.
// The manager checks ids, masks and values against the board's pin type;
// its result goes back unchanged, the outputs only on 1.
#pragma once

#include <string>

#include "handlers/handler.h"

namespace boardlink::daemon {

template <class Manager>
Json gpioReply(const Json& param, Manager& manager) {
    using namespace protocol;
    Json reply = startReply(category::kGpio);
    if (!param.contains(key::kMethod) || !param.contains(key::kFunc)) return reply;
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    Json out = Json::object();

    auto has = [&](const char* member) { return param.contains(member); };
    // 32 bits passed on as they are; a number that does not fit (-1) is the error reply.
    auto value = [&](const char* member) { return number<uint32_t>(param.at(member)); };

    // "level" and "direction" differ only in the manager calls.
    auto pinValue = [&](const char* name, auto getMasked, auto get, auto setMasked, auto set) {
        if (method == "get") {
            unsigned int read = 0;
            if (has("id") && has("bitmask")) {
                const unsigned int id = value("id"), mask = value("bitmask");
                result = getMasked(id, mask, &read);
            } else if (has("id")) {
                result = get(value("id"), &read);
            } else {
                return;
            }
            if (result == kSuccess) out[name] = read;
        } else if (method == "set") {
            if (has("id") && has("bitmask") && has(name)) {
                const unsigned int id = value("id"), mask = value("bitmask"), v = value(name);
                result = setMasked(id, mask, v);
            } else if (has("id") && has(name)) {
                const unsigned int id = value("id"), v = value(name);
                result = set(id, v);
            }
        }
    };

    if (func == "level") {
        pinValue(
            "level",
            [&](unsigned int id, unsigned int mask, unsigned int* v) { return manager.GPIOGetLevel(id, mask, v); },
            [&](unsigned int id, unsigned int* v) { return manager.GPIOGetLevel(id, v); },
            [&](unsigned int id, unsigned int mask, unsigned int v) { return manager.GPIOSetLevel(id, mask, v); },
            [&](unsigned int id, unsigned int v) { return manager.GPIOSetLevel(id, v); });
    } else if (func == "direction") {
        pinValue(
            "direction",
            [&](unsigned int id, unsigned int mask, unsigned int* v) { return manager.GPIOGetDirection(id, mask, v); },
            [&](unsigned int id, unsigned int* v) { return manager.GPIOGetDirection(id, v); },
            [&](unsigned int id, unsigned int mask, unsigned int v) { return manager.GPIOSetDirection(id, mask, v); },
            [&](unsigned int id, unsigned int v) { return manager.GPIOSetDirection(id, v); });
    } else if (func == "directioncaps") {
        if (method == "get" && has("id")) {
            unsigned int inputs = 0, outputs = 0;
            result = manager.GPIOQueryId(value("id"), &inputs, &outputs);
            if (result == kSuccess) {
                out["inputs"] = inputs;
                out["outputs"] = outputs;
            }
        }
    } else if (func == "sysnode") {
        if (method == "export") result = manager.GPIOExportSysNode();
    }

    out[key::kFunc] = func;
    out[key::kMethod] = method;
    out[key::kResult] = result;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
