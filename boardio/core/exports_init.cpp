// Initialisation: creating and destroying the process-wide controller. It
// asks the firmware nothing (the fan capability and the USB port-enable
// answers are read by the first operation that needs them), so a set-up
// never waits for other processes' firmware operations.
#include <memory>

#include "core/exports_common.h"
#include "core/kind_names.h"

namespace boardio {
namespace {
// Not guarded: init and uninit must not run while another thread of the
// process uses the library.
IoController* gPtrIoControl = nullptr;
}  // namespace

IoController* currentIoController() { return gPtrIoControl; }
void setCurrentIoController(IoController* controller) { gPtrIoControl = controller; }

}  // namespace boardio

using namespace boardio;

BOARDIO_API int InitTeskIoLib_SIO(HWMONITOR_TYPE hwmonitorType, GPIO_TYPE gpioType) {
    Log_Info(TESKIOLIB_LOG_TAG, "%s - Init with TeskIoLib gpioType = %s", "InitTeskIoLib_SIO",
             GpioTypeNameSio(gpioType));
    if (IoController* existing = currentIoController()) {
        Log_Debug(TESKIOLIB_LOG_TAG, "gPtrIoControl is not NULL for SIO");
        if (existing->hwmonitorType() != hwmonitorType || existing->gpioType() != gpioType) {
            Log_Error(TESKIOLIB_LOG_TAG, "Another teskiolib is on-using, please execute UninitTeskIoLib first.");
            return 0;
        }
        return 1;
    }
    setCurrentIoController(std::make_unique<IoController>(hwmonitorType, gpioType).release());
    return 1;
}

BOARDIO_API int InitTeskIoLib_EC(EC_TYPE ecType, GPIO_TYPE gpioType) {
    Log_Info(TESKIOLIB_LOG_TAG, "%s - Init with TeskIoLib, ecType = %s, gpioType = %s", "InitTeskIoLib_EC",
             EcTypeName(ecType, "EC_TYPE_NONE"), GpioTypeNameEc(gpioType));
    if (currentIoController()) {
        Log_Debug(TESKIOLIB_LOG_TAG, "gPtrIoControl is not NULL for EC");
        return 1;
    }
    setCurrentIoController(std::make_unique<IoController>(ecType, gpioType).release());
    return 1;
}

BOARDIO_API int InitTeskIoLib_KYB_EC(void) {
    Log_Info(TESKIOLIB_LOG_TAG, "%s - Init with TeskIoLib ", "InitTeskIoLib_KYB_EC");
    if (currentIoController()) {
        Log_Debug(TESKIOLIB_LOG_TAG, "gPtrIoControl is not NULL for KYB_EC");
        return 0;
    }
    setCurrentIoController(std::make_unique<IoController>(KYB_EC).release());
    return 1;
}

BOARDIO_API void UninitTeskIoLib(void) {
    Log_Debug(TESKIOLIB_LOG_TAG, "UninitTeskIoLib");
    if (IoController* controller = currentIoController()) {
        setCurrentIoController(nullptr);
        delete controller;
    }
}
