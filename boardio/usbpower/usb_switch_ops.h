// Switching and reading the power switches, as both families do it; the
// families differ only in the results and lines that the rules below pick.
#pragma once

#include <cstdint>

#include "usb_switch_layout.h"

namespace boardio::usbswitch {

int enableSingle(UsbFamily family, int switchNr, bool on, int modelType);
int enableGroup(UsbFamily family, uint16_t mask, uint16_t states, int modelType);
int statusSingle(UsbFamily family, int switchNr, bool* on, int modelType);
int statusGroup(UsbFamily family, uint16_t mask, uint16_t* states, int modelType);

}  // namespace boardio::usbswitch
