/*
 * Constructs the Super I/O back-end with both I/O types at 0 and the caller's monitor kind stored,
 * and gives the back-end's name.
 */
#include "sio/io_sio_control.h"

#include "config/log.h"

namespace boardio {

IoSioControl::IoSioControl(HWMONITOR_TYPE hwmonitorKind, GPIO_TYPE gpioKind) {
    ioType = 0;
    fanIoType = 0;
    hwmonitorType = hwmonitorKind;
    Log_Debug("IoSioControl", "IoSioControl DEFAULT constructor, _hwmonitorType = %d, _gpioType = %d", hwmonitorKind,
              static_cast<int>(gpioKind));
}

const char* IoSioControl::GetName() { return "IoSioControl"; }

}  // namespace boardio
