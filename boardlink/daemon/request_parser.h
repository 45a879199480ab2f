// From a request text to its reply: parse, dispatch by "type", "trans_id",
// and the error reply. No queues: the daemon posts what this returns.
#pragma once

#include <string>

#include "handlers/handler.h"

namespace boardlink::daemon {

// The reply to one request text (never the dispose message, which the
// daemon takes before). Never throws for anything in the text:
// - not JSON, a member of the wrong kind, a failing handler: the error reply
//   (the failure's text in "exception", "result" 0), with the request's
//   "trans_id" when it had a valid one, so the client can match it;
// - no "msgtype", "type" or "param" at the top: null;
// - a category without a handler: {"trans_id":N}, or null without one.
Json ParseRequest(const std::string& text, HandlerContext& context);
// The same for a request the caller has parsed already, with the reply
// written compactly (bad bytes replaced) as the log shows it, so the daemon
// posts that text without writing the reply again.
struct Answer {
    Json reply;
    std::string text;
};
Answer AnswerRequest(const Json& request, HandlerContext& context);

}  // namespace boardlink::daemon
