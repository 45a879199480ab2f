#include "slow_request.h"

#include <exception>

namespace boardlink::daemon {

using namespace protocol;

namespace {

// Feature codes the model table answers (GetFunctionSupport asks no device).
bool answeredByModelTable(int32_t funType) {
    return funType == 1 || funType == 2 || funType == 3 || funType == 4 || funType == 6 || funType == 7;
}

SlowRequest classify(const Json& request) {
    if (!request.is_object() || !request.contains(key::kMsgType) || !request.contains(key::kParam)) return {};
    if (request.contains(key::kTransId)) number<uint32_t>(request.at(key::kTransId));
    const std::string type = stringOrEmpty(request, key::kType);
    const Json& param = request.at(key::kParam);
    // No "method" is no lock-free question: the sensor and board-string
    // handlers read without one, and on the loop such a read held every
    // other user's answer for the board lock's wait.
    if (!param.is_object() || !param.contains(key::kFunc)) return {};
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    if (type == category::kBeep && func == "beep" && method == "set") {
        if (!param.contains("freq") || !param.contains("duration")) return {};
        number<uint32_t>(param.at("freq"));
        const auto duration = number<uint32_t>(param.at("duration"));
        if (duration > kMaxBeepDuration) return {};
        return {SlowKind::Tone, duration};
    }
    if (type == category::kUsbPower && func == "usbpower" && method == "refresh") {
        if (param.contains("switchnr"))
            number<int32_t>(param.at("switchnr"));
        else if (param.contains("switchbyte"))
            number<uint32_t>(param.at("switchbyte"));
        else
            return {};
        const auto interval = numberOr0<int32_t>(param, "interval");
        if (interval < 0 || interval > static_cast<int32_t>(kMaxUsbRefreshInterval)) return {};
        return {SlowKind::UsbRefresh, static_cast<uint32_t>(interval)};
    }
    // As the handler reads it: any JSON number, cut to an integer.
    const int32_t funType = type == category::kFanControl && func == "functionsupport" && method == "get" &&
                                    param.contains("funType")
                                ? number<int32_t>(param.at("funType"))
                                : 0;
    if (answeredByModelTable(funType)) return {};
    // What the board was identified as, read at the start: no device, no lock.
    if (type == category::kBoardInfo && (func == "modelsupported" || func == "pintype")) return {};
    if (type == category::kBoardInfo && (func == "temperature" || func == "fanspeed" || func == "voltage"))
        return {SlowKind::Reading, 0};
    // Tools: systemctl and sender (boardctld, or the wait for its queue).
    const bool tool =
        (type == category::kWdt &&
         ((func == "wdtstart" && param.contains("service") && param.at("service").is_boolean() &&
           param.at("service").get<bool>()) ||
          func == "wdtstop")) ||
        // sender after every change made; the firmware-setup tool for the
        // fan mode, the capability and the preset curves (reads too)
        (type == category::kFanControl &&
         (method == "set" || func == "fanmodenum" || func == "fanCapability" || func == "fansupport" ||
          // fan control's presence asks the fan mode, the extension I/O's the tool at first
          funType == 5 || funType == 9 ||
          (func == "fancontrol" && param.contains("mode") && param.at("mode").is_string() &&
           (param.at("mode").get<std::string>() == "nsmfdataByFan" ||
            param.at("mode").get<std::string>() == "nsmfdataByFanStep")))) ||
        // systemctl, and the firmware-setup tool for a power-on (reads too)
        type == category::kSchedule ||
        // the firmware-setup tool: the extension lines' presence
        (type == category::kGpio && func == "sysnode") ||
        // the firmware-setup tool: the ports behind the switches
        (type == category::kUsbPower && method == "get" &&
         ((param.contains("switchnr") && param.contains("bufsize")) || param.contains("usbportname")));
    const bool changesFirmware = (type == category::kFanControl && method == "set") ||
                                 (type == category::kSchedule && (method == "set" || method == "setfullweek"));
    const bool read = type != category::kWdt && (method == "get" || method == "getfullweek");
    if (tool) return {SlowKind::Tool, kToolJobBound, changesFirmware, read};
    return {SlowKind::Board, 0};
}

}  // namespace

SlowRequest slowRequestOf(const Json& request) {
    try {
        return classify(request);
    } catch (const std::exception&) {
        return {};  // the handler gives the error reply
    }
}

Json notRunReply(const Json& request) {
    const Json& param = request.at(key::kParam);
    Json reply = startReply(stringOrEmpty(request, key::kType).c_str());
    reply[key::kParam] = Json{{key::kFunc, stringOrEmpty(param, key::kFunc)},
                              {key::kMethod, stringOrEmpty(param, key::kMethod)},
                              {key::kResult, kFailure}};
    if (request.contains(key::kTransId)) reply[key::kTransId] = number<uint32_t>(request.at(key::kTransId));
    return reply;
}

}  // namespace boardlink::daemon
