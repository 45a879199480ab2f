// Mixed back-end USB port queries (slots 45-48), as on the EC back-end.
// Slots 40-44 are the base operations with this back-end's I/O type.
#include "mixed/multi_io_control.h"

namespace boardio {

int MultiIoControl::GetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize) {
    return chip(EC).GetUsbPowerAvailableUsbPort(switchId, buffer, bufferSize);
}
int MultiIoControl::GetUsbPowerCorrespondingSwitch(const char* portName, int* switchId) {
    return chip(EC).GetUsbPowerCorrespondingSwitch(portName, switchId);
}
int MultiIoControl::IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId) {
    return chip(EC).IsAllUsbPortDisableBySwitch(allDisabled, switchId);
}
int MultiIoControl::IsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask) {
    return chip(EC).IsAllUsbPortDisableByGroup(allDisabled, switchMask);
}

}  // namespace boardio
