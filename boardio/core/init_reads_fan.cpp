// Placeholder: does nothing until the fan capability family replaces this file.
// Reads the firmware's fan capability: FanCtrl::FanControlGetWmiFanCapability().
#include "core/exports_common.h"

namespace boardio {

void ReadFanCapabilityAtInit() {}

}  // namespace boardio
