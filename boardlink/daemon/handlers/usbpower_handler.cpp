/*
 * Runs usbPowerReply on the context's manager; a negative "bufsize" throws through here.
 */
#include "handlers/usbpower_handler.h"

namespace boardlink::daemon {

Json ProcessUsbPowerReq(const Json& param, HandlerContext& context) { return usbPowerReply(param, context.manager); }

}  // namespace boardlink::daemon
