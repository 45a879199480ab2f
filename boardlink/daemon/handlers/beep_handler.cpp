/*
 * Answers a beep request. Without a method or func the bare reply goes back; otherwise both are
 * echoed with a result, which stays kFailure unless a "set" of "beep" brings both freq and
 * duration.
 */
#include "handlers/handler.h"

namespace boardlink::daemon {

using namespace protocol;

Json ProcessBeepReq(const Json& param, HandlerContext& context) {
    Json reply = startReply(category::kBeep);
    if (!param.contains(key::kMethod) || !param.contains(key::kFunc)) return reply;
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    if (func == "beep" && method == "set" && param.contains("freq") && param.contains("duration")) {
        const auto freq = number<uint32_t>(param.at("freq"));
        const auto duration = number<uint32_t>(param.at("duration"));
        // The limit itself is still allowed; a longer duration is refused without calling the
        // manager.
        result = duration > kMaxBeepDuration ? kInvalidArgument : context.manager.Beep(freq, duration);
    }
    reply[key::kParam] = Json{{key::kFunc, func}, {key::kMethod, method}, {key::kResult, result}};
    return reply;
}

}  // namespace boardlink::daemon
