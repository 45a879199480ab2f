// Reads the firmware's fan capability once a controller exists (without the
// board lock, as the initialisation does).
#include "core/exports_common.h"
#include "fan/fan_capability.h"

namespace boardio {

void ReadFanCapabilityAtInit() { FanCtrl::FanControlGetWmiFanCapability(); }

}  // namespace boardio
