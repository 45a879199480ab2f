// Placeholder: these bodies fail until the USB power family replaces this file.
// UsbPowerCtrl with model type 1 (slot 42: ecType); slots 45, 46 take no lock.
#include "ec/io_ec_control.h"

namespace boardio {

int IoEcControl::EnableUsbPowerSingle(int, bool) { return 0; }
int IoEcControl::EnableUsbPowerGroup(unsigned short, unsigned short) { return 0; }
int IoEcControl::GetSupportedSwitchBitMap(unsigned short*) { return 0; }
int IoEcControl::GetUsbPowerStatusSingle(int, bool*) { return 0; }
int IoEcControl::GetUsbPowerStatusGroup(unsigned short, unsigned short*) { return 0; }
int IoEcControl::GetUsbPowerAvailableUsbPort(int, char*, int) { return 0; }
int IoEcControl::GetUsbPowerCorrespondingSwitch(const char*, int*) { return 0; }
int IoEcControl::IsAllUsbPortDisableBySwitch(bool*, int) { return 0; }
int IoEcControl::IsAllUsbPortDisableByGroup(bool*, unsigned short) { return 0; }

}  // namespace boardio
