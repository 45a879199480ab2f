/*
 * Sets the identity fields of the embedded-controller back-end and answers two calls that need
 * neither lock nor device.
 */
#include "ec/io_ec_control.h"

#include "config/log.h"

namespace boardio {

IoEcControl::IoEcControl() {
    ioType = 1;
    fanIoType = 1;
    ecType = 0;
    Log_Debug("IoEcControl", "IoEcControl DEFAULT constructor");
}

const char* IoEcControl::GetName() { return "IoEcControl"; }

int IoEcControl::GpioGetExtIoSupportByVORDAN(bool* supported) {
    *supported = false;
    return 1;
}

}  // namespace boardio
