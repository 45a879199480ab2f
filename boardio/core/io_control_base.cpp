/*
 * Gives the base answers for slots a back-end may leave alone: a fixed name, one fan mode slot
 * that forwards to another, and -2 with outputs untouched for USB port and sensor group queries.
 */
#include "core/io_control_base.h"

namespace boardio {

const char* IoControlBase::GetName() { return "IoControlBase"; }

// The forwarded call is virtual, so a back-end that overrides slot 35 changes this slot too.
int IoControlBase::SetFanControlFanMode2Sio(int mode) { return SetFanControlFanModeForCurrent(mode); }

int IoControlBase::GetUsbPowerAvailableUsbPort(int, char*, int) { return -2; }
int IoControlBase::GetUsbPowerCorrespondingSwitch(const char*, int*) { return -2; }
int IoControlBase::IsAllUsbPortDisableBySwitch(bool*, int) { return -2; }
int IoControlBase::IsAllUsbPortDisableByGroup(bool*, unsigned short) { return -2; }

int IoControlBase::GetSupportedTemperatureGroup(char*, char*, unsigned int*, unsigned int*) { return -2; }
int IoControlBase::GetSupportedFanSpeedGroup(char*, char*, unsigned int*, unsigned int*) { return -2; }
int IoControlBase::GetSupportedVoltageGroup(char*, char*, unsigned int*, unsigned int*) { return -2; }

}  // namespace boardio
