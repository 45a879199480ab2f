// Reads the firmware's fan capability once a controller exists, as one
// firmware operation (its tool calls take the board lock, as every call does).
#include <stdexcept>

#include "core/exports_common.h"
#include "core/firmware_operation.h"
#include "fan/fan_capability.h"

namespace boardio {

void ReadFanCapabilityAtInit() {
    // Its tool calls take the board lock: a process that may not use it
    // (another user's) starts without this read, which it logs.
    try {
        FirmwareOperation op("ReadFanCapabilityAtInit");
        op.Execute(&FanCtrl::FanControlGetWmiFanCapability);
    } catch (const std::runtime_error& e) {
        Log_Error(TESKIOLIB_LOG_TAG, "%s not read: %s", "ReadFanCapabilityAtInit", e.what());
    }
}

}  // namespace boardio
