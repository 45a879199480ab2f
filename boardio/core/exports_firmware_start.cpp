// The calling thread's bound on when its firmware operations may begin, and
// who is told while they wait for others.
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
