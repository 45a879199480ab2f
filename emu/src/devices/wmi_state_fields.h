// The emulated WMI device's state as stored in its state file.
#pragma once

#include "device_store.h"
#include "emu/wmi_device.h"

namespace emu::wmi {

State fromFields(const devstate::Fields& f);
devstate::Fields toFields(const State& s);

}  // namespace emu::wmi
