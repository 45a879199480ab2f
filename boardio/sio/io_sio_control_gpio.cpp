// Placeholder: these bodies fail until the GPIO family replaces this file.
// Locked: SioGpio::GpioQueryId ... GpioGetExtIoSupportByVORDAN.
#include "sio/io_sio_control.h"

namespace boardio {

int IoSioControl::GpioQueryId(unsigned int, int) { return 0; }
int IoSioControl::GpioGetDirection(unsigned int, bool*, int) { return 0; }
int IoSioControl::GpioSetDirection(unsigned int, bool, int) { return 0; }
int IoSioControl::GpioGetLevel(unsigned int, bool*, int) { return 0; }
int IoSioControl::GpioSetLevel(unsigned int, bool, int) { return 0; }
int IoSioControl::GpioSetNodeExport(int) { return 0; }
int IoSioControl::GpioGetExtIoSupportByVORDAN(bool*) { return 0; }

}  // namespace boardio
