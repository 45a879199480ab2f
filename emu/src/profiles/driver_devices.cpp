/*
 * Has the WMI and watchdog modules each add their device.
 */
#include "driver_devices.h"

#include "emu/wdt_device.h"
#include "emu/wmi_device.h"

namespace emu {

void addDriverDevices(const Board& board) {
    wmi::addDevice(board);
    wdt::addDevice(board);
}

}  // namespace emu
