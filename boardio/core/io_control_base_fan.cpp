// Placeholder: these bodies fail until the fan control family replaces this file.
// Each slot takes CMutex named after the operation and calls the FanCtrl function with fanIoType.
#include "core/io_control_base.h"

namespace boardio {

int IoControlBase::SetFanControlNormalMode(int*) { return 0; }
int IoControlBase::SetFanControlFanModeWithNsmf(int*, int) { return 0; }
int IoControlBase::SetFanControlManualModeByFan(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int,
                                                unsigned int, unsigned int, unsigned int, unsigned int, unsigned int) {
    return 0;
}
int IoControlBase::SetFanControlManualByFanStep(unsigned int, unsigned int, unsigned int, unsigned int*,
                                                unsigned int*) {
    return 0;
}
int IoControlBase::SetFanControlData2SioByFan(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int,
                                              unsigned int, unsigned int, unsigned int, unsigned int) {
    return 0;
}
int IoControlBase::SetFanControlData2SioByFanStep(unsigned int, unsigned int, unsigned int*, unsigned int*) {
    return 0;
}
int IoControlBase::GetFanControlFanDataByFan(unsigned int, unsigned int*, unsigned int*, unsigned int*, unsigned int*,
                                             unsigned int*, unsigned int*, unsigned int*, unsigned int*) {
    return 0;
}
int IoControlBase::GetFanControlFanDataByFanStep(unsigned int, unsigned int, unsigned int*, unsigned int*) { return 0; }
int IoControlBase::GetFanControlFanModeNum(int*) { return 0; }
int IoControlBase::SetFanControlFanModeNum(int) { return 0; }
int IoControlBase::SetFanControlFanModeForCurrent(int) { return 0; }
int IoControlBase::GetFanControlNsmfDataByFan(unsigned int, unsigned int*, unsigned int*, unsigned int*, unsigned int*,
                                              unsigned int*, unsigned int*, unsigned int*, unsigned int*) {
    return 0;
}
int IoControlBase::GetFanControlNsmfDataByFanStep(unsigned int, unsigned int, unsigned int, unsigned int*,
                                                  unsigned int*) {
    return 0;
}
int IoControlBase::GetFanControlCapability(int*, int*, int*, int*) { return 0; }
int IoControlBase::GetFanSupportByNsmf(unsigned int, bool*) { return 0; }

}  // namespace boardio
