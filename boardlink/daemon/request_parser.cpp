/*
 * Turns a request into its reply and logs both. ParseRequest parses the text and passes the result
 * to AnswerRequest, which picks the handler by type and adds the transaction id to what it
 * returns. Exceptions from parsing or handling end in failed, which writes the error into the
 * reply.
 */
#include "request_parser.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "handlers/handler_table.h"

namespace boardlink::daemon {

using namespace protocol;

namespace {

Json failed(Json reply, const char* what, bool haveTransId, uint32_t transId, HandlerContext& context) {
    unsigned leftOut = 0;
    std::vector<std::string> notes;
    // The throttle decides only whether the error is logged; the reply carries it either way.
    // Without a throttle each failure is logged and leftOut stays 0.
    const bool logged =
        !context.errors || context.errors->admit(context.errorSource, what, ErrorThrottle::Clock::now(), &leftOut, &notes);
    for (const std::string& note : notes) context.logger.Error("%s", note.c_str());
    if (logged) context.logger.Error("parse json error: %s", ErrorThrottle::withCount(what, leftOut).c_str());
    addError(reply, what);
    if (haveTransId) reply[key::kTransId] = transId;
    return reply;
}

}  // namespace

Json ParseRequest(const std::string& text, HandlerContext& context) {
    Json request;
    try {
        request = parse(text);
    } catch (const std::exception& e) {
        Json reply = failed(nullptr, e.what(), false, 0, context);
        context.logger.DebugJson("Response ", reply);
        return reply;
    }
    return AnswerRequest(request, context).reply;
}

Answer AnswerRequest(const Json& request, HandlerContext& context) {
    Json reply;
    // Declared outside the try so the catch blocks can still return the id after a later step has
    // thrown.
    bool haveTransId = false;
    uint32_t transId = 0;
    try {
        context.logger.DebugJson("", request);
        haveTransId = replyTransId(request, &transId);
        if (request.contains(key::kMsgType) && request.contains(key::kType) && request.contains(key::kParam)) {
            const std::string type = stringOrEmpty(request, key::kType);
            // Checked before the handler runs: a request that is answered as
            // failed must not have acted on the board.
            std::optional<uint32_t> replyId;
            if (request.contains(key::kTransId)) replyId = number<uint32_t>(request.at(key::kTransId));
            if (Handler handler = findHandler(type)) reply = handler(request.at(key::kParam), context);
            // Set after the handler, because its result replaces the whole reply.
            if (replyId) reply[key::kTransId] = *replyId;
        }
    } catch (const std::exception& e) {
        reply = failed(std::move(reply), e.what(), haveTransId, transId, context);
    } catch (...) {
        reply = failed(std::move(reply), "unknown error", haveTransId, transId, context);
    }
    // Written before the reply is moved into the answer, which leaves it null.
    std::string text = dumpReplacing(reply);
    context.logger.Debug("Response %s", text.c_str());
    return {std::move(reply), std::move(text)};
}

}  // namespace boardlink::daemon
