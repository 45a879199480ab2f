// The device models of the emulated board. Each back-end that needs a node
// with behaviour adds its model here.
#include "emu/device.h"

#include "devices/efivarfs.h"
#include "devices/fan_speed_model.h"
#include "devices/gpio_sysfs.h"
#include "devices/models.h"
#include "devices/tavri_wdt_device.h"
#include "devices/usb_power_switch.h"
#include "devices/watchdog.h"
#include "devices/wmi_hdmi_device.h"

namespace emu {

std::vector<std::unique_ptr<DeviceModel>> makeDeviceModels() {
    std::vector<std::unique_ptr<DeviceModel>> models;
    models.push_back(makeI2cDevModel());
    models.push_back(makeDpAuxFaultModel());
    models.push_back(makeFanSpeedModel());
    models.push_back(makeGpioExportModel());
    models.push_back(makeGpioLineModel());
    models.push_back(makeEfiVarsModel());
    models.push_back(makeWatchdogModel());
    models.push_back(makeUsbPowerSwitchModel());
    models.push_back(makeWmiHdmiDeviceModel());
    models.push_back(makeTavriWdtDeviceModel());
    return models;
}

}  // namespace emu
