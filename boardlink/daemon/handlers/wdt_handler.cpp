/*
 * Answers a watchdog request by running wdtReply on the context's manager.
 */
#include "handlers/wdt_handler.h"

namespace boardlink::daemon {

Json ProcessWDTReq(const Json& param, HandlerContext& context) { return wdtReply(param, context.manager); }

}  // namespace boardlink::daemon
