/*
 * Runs i2cReply on the context's manager; exceptions from malformed members pass through.
 */
#include "handlers/i2c_handler.h"

namespace boardlink::daemon {

Json ProcessI2CReq(const Json& param, HandlerContext& context) { return i2cReply(param, context.manager); }

}  // namespace boardlink::daemon
