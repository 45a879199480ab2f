// The "usbpower" handler, written against any manager with
// TeskCHwIoManager's USB power operations so tests can serve it answers no
// emulated board gives. boardlinkd runs it on its manager
// (ProcessUsbPowerReq).
//
// "param": "func" "usbpower", "method" "get", "set" or "refresh"; within a
// method the first row whose selecting member is present runs:
//   get      "switchnr"+"bufsize" port names, "switchnr" one state, "group"
//            all states, "swsupport" the controllable switches,
//            "usbportname" the switch behind a port
//   set      "switchnr" (with "enable", false when absent), "switchbyte"
//   refresh  "switchnr", "switchbyte" (with "interval", 0 when absent)
// The values of "group" and "swsupport" are not read.
//
// Refusals of its own: a refresh interval outside 0..kMaxUsbRefreshInterval
// gives -1 without switching (the named switches stay off that long); a
// negative "bufsize" is the error reply, and the name buffer is at most
// kMaxUsbPortListBuffer bytes.
#pragma once

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "handlers/handler.h"

namespace boardlink::daemon {

template <class Manager>
Json usbPowerReply(const Json& param, Manager& manager) {
    using namespace protocol;
    Json reply = startReply(category::kUsbPower);
    if (!param.contains(key::kMethod) || !param.contains(key::kFunc)) return reply;
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    Json out = Json::object();

    auto has = [&](const char* member) { return param.contains(member); };
    auto signedValue = [&](const char* member) { return number<int32_t>(param.at(member)); };
    auto interval = [&] { return numberOr0<int32_t>(param, "interval"); };
    auto intervalAllowed = [](int32_t ms) { return ms >= 0 && ms <= static_cast<int32_t>(kMaxUsbRefreshInterval); };

    if (func == "usbpower" && method == "get") {
        if (has("switchnr") && has("bufsize")) {
            const int32_t switchNr = signedValue("switchnr");
            const int32_t size = signedValue("bufsize");
            if (size < 0) throw std::length_error("bufsize " + std::to_string(size) + " is negative");
            const int capacity = std::min(size, static_cast<int32_t>(kMaxUsbPortListBuffer));
            // At least one byte: a size of 0 is still a buffer (answered -4).
            std::vector<char> names(static_cast<size_t>(std::max(capacity, 1)), '\0');
            result = manager.GetUsbPowerAvailableUsbPort(switchNr, names.data(), capacity);
            if (result == kSuccess)
                out["usbportnamelist"] = std::string(names.data(), ::strnlen(names.data(), names.size()));
        } else if (has("switchnr")) {
            bool enabled = false;
            result = manager.GetUsbPowerStatusBySingle(signedValue("switchnr"), &enabled);
            if (result == kSuccess) out["isenable"] = enabled;
        } else if (has("group")) {
            unsigned int states = 0;
            result = manager.GetUsbPowerStatusByGroup(&states);
            if (result == kSuccess) out["switchbyte"] = states;
        } else if (has("swsupport")) {
            unsigned int support = 0;
            result = manager.GetUsbPowerSWSupport(&support);
            if (result == kSuccess) out["support"] = support;
        } else if (has("usbportname")) {
            std::string name = stringOrEmpty(param, "usbportname");
            int switchNr = 0;
            result = manager.GetUsbPowerCorrespondingSwitch(name.data(), &switchNr);
            if (result == kSuccess) out["switchnr"] = switchNr;
        }
    } else if (func == "usbpower" && method == "set") {
        if (has("switchnr")) {
            const int32_t switchNr = signedValue("switchnr");
            const bool enable = has("enable") ? param.at("enable").get<bool>() : false;
            result = manager.SetUsbPowerBySingle(switchNr, enable);
        } else if (has("switchbyte")) {
            result = manager.SetUsbPowerByGroup(number<uint32_t>(param.at("switchbyte")));
        }
    } else if (func == "usbpower" && method == "refresh") {
        if (has("switchnr")) {
            const int32_t switchNr = signedValue("switchnr");
            const int32_t ms = interval();
            result = intervalAllowed(ms) ? manager.RefreshUsbPowerBySingle(switchNr, ms) : kInvalidArgument;
        } else if (has("switchbyte")) {
            const uint32_t switches = number<uint32_t>(param.at("switchbyte"));
            const int32_t ms = interval();
            result = intervalAllowed(ms) ? manager.RefreshUsbPowerByGroup(switches, ms) : kInvalidArgument;
        }
    }

    out[key::kFunc] = func;
    out[key::kMethod] = method;
    out[key::kResult] = result;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
