#include <algorithm>
#include <cstring>
#include <vector>

#include "handlers/handler.h"

namespace boardlink::daemon {

using namespace protocol;

Json ProcessBoardStrReq(const Json& param, HandlerContext& context) {
    Json reply = startReply(category::kBoardStr);
    if (!param.contains(key::kType) || !param.contains(key::kFunc)) return reply;
    const std::string type = stringOrEmpty(param, key::kType);
    const std::string func = stringOrEmpty(param, key::kFunc);
    // Sent unsigned, read as a 32-bit number, used as an unsigned size.
    unsigned int length = static_cast<unsigned int>(numberOr0<int32_t>(param, "length"));
    std::vector<char> buffer(std::min(length, kMaxBoardStringBuffer), '\0');
    int result = kFailure;
    std::string value;
    if (func == "boardstr") {
        int id = boardStringId(type);
        if (id == 0) {
            result = kInvalidArgument;
        } else {
            unsigned int size = static_cast<unsigned int>(buffer.size());
            result = context.manager.HwmBoardStrGetData(id, buffer.data(), &size);
            // A board that was not identified answers without a length: the
            // request's own value goes back (not the capped size).
            if (context.manager.isModelSupported()) length = size;
            if (result == kSuccess) {
                value.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
                context.logger.Debug("BoardGetString Success, %s", value.c_str());
            }
        }
    }
    context.logger.Debug("BoardGetString length, %d", static_cast<int>(length));
    Json out{{key::kFunc, func}, {key::kType, type}, {key::kResult, result}, {"length", length}};
    if (result == kSuccess) out["value"] = value;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
