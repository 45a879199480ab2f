// The calling thread's bound on when its firmware operations may begin, who
// is told while they wait for others, and several run as one.
#include <chrono>

#include "boardio/firmware_start.h"
#include "core/firmware_operation.h"

BOARDIO_API void Tesk_FirmwareStartWithin(unsigned int milliseconds) {
    if (milliseconds == 0) {
        boardio::setFirmwareOperationLatestStart(std::nullopt);
        return;
    }
    boardio::setFirmwareOperationLatestStart(std::chrono::steady_clock::now() +
                                             std::chrono::milliseconds(milliseconds));
}

BOARDIO_API void Tesk_FirmwareWaitReport(Tesk_FirmwareWaitHook hook) { boardio::setFirmwareOperationWaitHook(hook); }

BOARDIO_API int Tesk_FirmwareOperationRun(const char* name, int (*fn)(void* context), void* context) {
    if (!fn) return 0;
    boardio::FirmwareOperation op(name);
    return op.Execute(fn, context);
}
