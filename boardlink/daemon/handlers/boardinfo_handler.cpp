/*
 * Binds the boardinfo reply template to the handler context's manager and logger.
 */
#include "handlers/boardinfo_handler.h"

namespace boardlink::daemon {

Json ProcessBoardInfoReq(const Json& param, HandlerContext& context) {
    return boardInfoReply(param, context.manager, context.logger);
}

}  // namespace boardlink::daemon
