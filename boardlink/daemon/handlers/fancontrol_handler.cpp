/*
 * Binds the fan control reply template to the handler context's manager and logger.
 */
#include "handlers/fancontrol_handler.h"

namespace boardlink::daemon {

Json ProcessFanControlReq(const Json& param, HandlerContext& context) {
    return fanControlReply(param, context.manager, context.logger);
}

}  // namespace boardlink::daemon
