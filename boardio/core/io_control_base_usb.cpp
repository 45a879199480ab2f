// Placeholder: these bodies fail until the USB power family replaces this file.
// Each slot takes CMutex named after the operation and calls UsbPowerCtrl with ioType and hwmonitorType.
#include "core/io_control_base.h"

namespace boardio {

int IoControlBase::EnableUsbPowerSingle(int, bool) { return 0; }
int IoControlBase::EnableUsbPowerGroup(unsigned short, unsigned short) { return 0; }
int IoControlBase::GetSupportedSwitchBitMap(unsigned short*) { return 0; }
int IoControlBase::GetUsbPowerStatusSingle(int, bool*) { return 0; }
int IoControlBase::GetUsbPowerStatusGroup(unsigned short, unsigned short*) { return 0; }

}  // namespace boardio
