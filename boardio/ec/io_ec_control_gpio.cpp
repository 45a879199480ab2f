// Placeholder: these bodies fail until the GPIO family replaces this file.
// Locked: EcGpio::GpioQueryId ... GpioSetNodeExport with the operation's arguments.
#include "ec/io_ec_control.h"

namespace boardio {

int IoEcControl::GpioQueryId(unsigned int, int) { return 0; }
int IoEcControl::GpioGetDirection(unsigned int, bool*, int) { return 0; }
int IoEcControl::GpioSetDirection(unsigned int, bool, int) { return 0; }
int IoEcControl::GpioGetLevel(unsigned int, bool*, int) { return 0; }
int IoEcControl::GpioSetLevel(unsigned int, bool, int) { return 0; }
int IoEcControl::GpioSetNodeExport(int) { return 0; }

}  // namespace boardio
