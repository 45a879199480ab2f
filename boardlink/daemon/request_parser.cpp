#include "request_parser.h"

#include <exception>

#include "handlers/handler_table.h"

namespace boardlink::daemon {

using namespace protocol;

Json ParseRequest(const std::string& text, HandlerContext& context) {
    Json reply;
    bool haveTransId = false;
    uint32_t transId = 0;
    try {
        Json request = parse(text);
        context.logger.Debug("%s", dumpReplacing(request).c_str());
        haveTransId = replyTransId(request, &transId);
        if (request.contains(key::kMsgType) && request.contains(key::kType) && request.contains(key::kParam)) {
            const std::string type = stringOrEmpty(request, key::kType);
            if (Handler handler = findHandler(type)) reply = handler(request.at(key::kParam), context);
            if (request.contains(key::kTransId)) reply[key::kTransId] = number<uint32_t>(request.at(key::kTransId));
        }
    } catch (const std::exception& e) {
        context.logger.Error("parse json error: %s", e.what());
        addError(reply, e.what());
        if (haveTransId) reply[key::kTransId] = transId;
    } catch (...) {
        context.logger.Error("parse json error: %s", "unknown error");
        addError(reply, "unknown error");
        if (haveTransId) reply[key::kTransId] = transId;
    }
    context.logger.Debug("Response %s", dumpReplacing(reply).c_str());
    return reply;
}

}  // namespace boardlink::daemon
