#include "TeskApiController.h"

#include <QtGlobal>

#include "TeskApiLinuxMgr.h"

namespace teskapi {

TeskApiController* TeskApiController::getInst() {
    static TeskApiController instance(std::make_unique<TeskApiLinuxMgr>());
    return &instance;
}

TeskApiController::TeskApiController(std::unique_ptr<iTeskApiMgr> manager) : manager_(std::move(manager)) {
    if (manager_ && manager_->Initialize() == 0) {
        initialised_ = true;
        qInfo("init TeskApi Success");
    }
}

TeskApiController::~TeskApiController() {
    if (manager_ && initialised_) manager_->UnInitialize();
}

uint32_t TeskApiController::GetDeviceProductInfo(int* kind) {
    if (!initialised_ || !kind) return kNotReady;
    int value = 0;
    const uint32_t status = manager_->ApiGetDeviceProductInfo(&value);
    if (status == 0) *kind = value;
    return status;
}

uint32_t TeskApiController::GetFunctionSupport(bool* supported, int function) {
    if (!initialised_ || !supported) return kNotReady;
    bool value = false;
    const uint32_t status = manager_->ApiGetFunctionSupport(&value, function);
    if (status == 0) *supported = value;
    return status;
}

}  // namespace teskapi
