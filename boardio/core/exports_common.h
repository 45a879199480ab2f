// Shared by the exported functions (core/exports_*.cpp).
//
// A controller-bound export:
//   BOARDIO_API int HwmGetFanSpeed(int id, int* rpm) {
//       return withBackEnd([&](IoController&, IoControlBase& io) {
//           return anyNull(rpm) ? -1 : io.GetFanSpeed(id, rpm);
//       });
//   }
// A direct export runs its device function under a lock named after itself:
//   CMutex lock("I2CProbeDevice");
//   return lock.ExecuteWith2Param(bus, address, &I2cProbeDevice);
#pragma once

#include "boardio/boardio.h"
#include "config/log.h"
#include "core/io_control_base.h"
#include "core/io_controller.h"

namespace boardio {

// gPtrIoControl: the one process-wide controller, null without one.
IoController* currentIoController();
void setCurrentIoController(IoController* controller);

// Without a controller: the error line and 0. Otherwise op(controller,
// active back-end).
template <class Op>
int withBackEnd(Op&& op) {
    IoController* controller = currentIoController();
    if (!controller) {
        Log_Error(TESKIOLIB_LOG_TAG, "No avaiable gPtrIoControl");
        return 0;
    }
    return op(*controller, *controller->GetIoController());
}

// A null pointer among the outputs: the export gives -1 and writes nothing.
template <class... P>
bool anyNull(P*... p) {
    return ((p == nullptr) || ...);
}

}  // namespace boardio
