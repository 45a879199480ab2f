// USB power switches: the "usbpower" requests. A switch out of range gives
// -2 and any other argument fault -1 before anything is sent; answered
// requests give 1 or 0.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <type_traits>

#include "pipe_client.h"

using namespace boardlink::protocol;

namespace {

constexpr const char* kUsbPower = category::kUsbPower;

bool switchAllowed(int switchNr) { return switchNr >= 0 && switchNr <= 9; }

Json usbParam(const char* method) { return Json{{key::kFunc, "usbpower"}, {key::kMethod, method}}; }

int setterResult(const Json& reply) {
    int result = kFailure;
    return replyResult(reply, &result) && result == kSuccess ? kSuccess : kFailure;
}

// Getter mapping: on 1 the reply's member (false or 0 when missing) goes to
// the output; a member of the wrong kind is no answer. Anything else: 0,
// the output untouched.
template <class T>
int getterResult(const Json& reply, const char* member, T* output) {
    int result = kFailure;
    if (!replyResult(reply, &result) || result != kSuccess) return kFailure;
    const Json& param = reply.at(key::kParam);
    T value{};
    if (auto it = param.find(member); it != param.end()) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) return kFailure;
            value = it->get<bool>();
        } else {
            if (!it->is_number()) return kFailure;
            try {
                value = number<std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>(*it);
            } catch (const Json::exception&) {
                return kFailure;
            }
        }
    }
    *output = value;
    return kSuccess;
}

// A text that a request can carry: valid UTF-8.
bool writable(const std::string& text) {
    try {
        (void)dump(Json(text));
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

}  // namespace

int TeskPipeClient::GetUsbPowerStatusBySingle(int switchNr, bool* isEnable) {
    if (!switchAllowed(switchNr)) return kNotSupported;
    if (!isEnable) return kInvalidArgument;
    Json param = usbParam("get");
    param["switchnr"] = switchNr;
    return getterResult(Request(kUsbPower, std::move(param)), "isenable", isEnable);
}

int TeskPipeClient::GetUsbPowerStatusByGroup(unsigned int* switchByte) {
    if (!switchByte) return kInvalidArgument;
    Json param = usbParam("get");
    param["group"] = "group";
    return getterResult(Request(kUsbPower, std::move(param)), "switchbyte", switchByte);
}

int TeskPipeClient::GetUsbPowerSWSupport(unsigned int* support) {
    if (!support) return kInvalidArgument;
    Json param = usbParam("get");
    param["swsupport"] = "swsupport";
    return getterResult(Request(kUsbPower, std::move(param)), "support", support);
}

int TeskPipeClient::SetUsbPowerBySingle(int switchNr, bool enable) {
    if (!switchAllowed(switchNr)) return kNotSupported;
    Json param = usbParam("set");
    param["enable"] = enable;
    param["switchnr"] = switchNr;
    return setterResult(Request(kUsbPower, std::move(param)));
}

int TeskPipeClient::SetUsbPowerByGroup(unsigned int switchByte) {
    if (switchByte > static_cast<unsigned int>(usbGroupLimit_)) return kInvalidArgument;
    Json param = usbParam("set");
    param["switchbyte"] = switchByte;
    return setterResult(Request(kUsbPower, std::move(param)));
}

// boardlinkd answers a refresh once the switches are back on: the wait for
// the answer is the interval longer.
int TeskPipeClient::RefreshUsbPowerBySingle(int switchNr, int interval) {
    if (!switchAllowed(switchNr)) return kNotSupported;
    if (interval < 0) return kInvalidArgument;
    Json param = usbParam("refresh");
    param["interval"] = interval;
    param["switchnr"] = switchNr;
    return setterResult(Request(kUsbPower, std::move(param), std::chrono::milliseconds(interval)));
}

int TeskPipeClient::RefreshUsbPowerByGroup(unsigned int switchByte, int interval) {
    if (switchByte > static_cast<unsigned int>(usbGroupLimit_) || interval < 0) return kInvalidArgument;
    Json param = usbParam("refresh");
    param["interval"] = interval;
    param["switchbyte"] = switchByte;
    return setterResult(Request(kUsbPower, std::move(param), std::chrono::milliseconds(interval)));
}

int TeskPipeClient::GetUsbPowerAvailableUsbPort(int switchNr, char* nameList, int bufferSize) {
    if (!switchAllowed(switchNr)) return kNotSupported;
    if (!nameList || bufferSize < 0) return kInvalidArgument;
    Json param = usbParam("get");
    param["bufsize"] = bufferSize;
    param["switchnr"] = switchNr;
    Json reply = Request(kUsbPower, std::move(param));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    const Json& out = ParamOf(reply);
    std::string names;
    if (auto it = out.find("usbportnamelist"); it != out.end()) {
        if (!it->is_string()) return kFailure;
        names = it->get<std::string>();
    }
    // boardlinkd's list always fits; whatever a reply holds, the copy stays
    // inside the buffer and ends with its zero.
    if (bufferSize > 0) {
        const size_t n = std::min(names.size(), static_cast<size_t>(bufferSize) - 1);
        std::memcpy(nameList, names.data(), n);
        nameList[n] = '\0';
    }
    return kSuccess;
}

int TeskPipeClient::GetUsbPowerCorrespondingSwitch(char* usbPortName, int* switchNr) {
    if (!usbPortName || !*usbPortName || !switchNr) return kInvalidArgument;
    const std::string name(usbPortName);
    if (!writable(name)) return kInvalidArgument;
    Json param = usbParam("get");
    param["usbportname"] = name;
    return getterResult(Request(kUsbPower, std::move(param)), "switchnr", switchNr);
}
