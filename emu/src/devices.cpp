// The device models of the emulated board. Each back-end that needs a node
// with behaviour adds its model here.
#include "devices/fan_speed_model.h"
#include "devices/models.h"
#include "devices/tavri_wdt_device.h"
#include "devices/wmi_hdmi_device.h"
#include "emu/device.h"

namespace emu {

std::vector<std::unique_ptr<DeviceModel>> makeDeviceModels() {
    std::vector<std::unique_ptr<DeviceModel>> models;
    models.push_back(makeWmiHdmiDeviceModel());
    models.push_back(makeTavriWdtDeviceModel());
    models.push_back(makeI2cDevModel());
    models.push_back(makeDpAuxFaultModel());
    models.push_back(makeFanSpeedModel());
    return models;
}

}  // namespace emu
