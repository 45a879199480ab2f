/*
 * Runs scheduleReply on the context's manager, leaving its exceptions to the caller.
 */
#include "handlers/schedule_handler.h"

namespace boardlink::daemon {

Json ProcessScheduleReq(const Json& param, HandlerContext& context) { return scheduleReply(param, context.manager); }

}  // namespace boardlink::daemon
