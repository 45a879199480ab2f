/*
 * Gets its adapter from a callback, initialises the library through it in the constructor, and
 * passes a model query on only if that returned 0. Otherwise the query is answered with kNotReady
 * and the library is not called.
 */
#include "TeskApiController.h"

#include <QtGlobal>

#include "TeskApiLinuxMgr.h"

namespace teskapi {

TeskApiController* TeskApiController::getInst() {
    static TeskApiController instance([](QObject* parent) { return new TeskApiLinuxMgr(parent); });
    return &instance;
}

TeskApiController::TeskApiController(const std::function<iTeskApiMgr*(QObject* parent)>& makeManager) {
    manager_.reset(makeManager(this));
    if (manager_ && manager_->Initialize() == 0) {
        status_ = kInitialised;
        qInfo("init TeskApi Success");
    }
}

TeskApiController::~TeskApiController() {
    if (!manager_) return;
    manager_->UnInitialize();
    // The shipped adapter is also a Qt child of this object; deleting it here takes it off the
    // child list, so the QObject base does not delete it again.
    manager_.reset();
}

uint32_t TeskApiController::IsModelSupported(bool* supported) {
    if (!manager_ || status_ != kInitialised) return kNotReady;
    return manager_->ApiIsModelSupported(supported);
}

}  // namespace teskapi
