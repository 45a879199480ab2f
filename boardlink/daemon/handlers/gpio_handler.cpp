/*
 * Instantiates gpioReply with the context's manager; the log and throttle go unused.
 */
#include "handlers/gpio_handler.h"

namespace boardlink::daemon {

Json ProcessGPIOReq(const Json& param, HandlerContext& context) { return gpioReply(param, context.manager); }

}  // namespace boardlink::daemon
