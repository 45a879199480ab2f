// The device models of the emulated board. Each back-end that needs a node
// with behaviour adds its model here.
#include "emu/device.h"
#include "models/efivarfs.h"
#include "models/gpio_sysfs.h"

namespace emu {

std::vector<std::unique_ptr<DeviceModel>> makeDeviceModels() {
    std::vector<std::unique_ptr<DeviceModel>> models;
    models.push_back(makeGpioExportModel());
    models.push_back(makeGpioLineModel());
    models.push_back(makeEfiVarsModel());
    return models;
}

}  // namespace emu
