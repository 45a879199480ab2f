// Construction, identification and the product and feature queries.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"

using arg_checks::anyNull;

TeskCHwIoManager::TeskCHwIoManager() : mAdapter(std::make_unique<CHwIoAdapter>()) { isModelSupported(); }

TeskCHwIoManager::~TeskCHwIoManager() = default;

bool TeskCHwIoManager::isModelSupported() {
    // A three-way cache: -1 is not yet asked, 0 no, 1 yes. The adapter is asked only at -1, so a 0
    // is not retried; a missing adapter counts as 0.
    if (mIsModelSupport == -1) mIsModelSupport = mAdapter && mAdapter->isModelSupported() ? 1 : 0;
    return mIsModelSupport == 1;
}

int TeskCHwIoManager::GetFunctionSupport(int funType, bool* supported) {
    // Tested before the pointer, so a null on an unsupported model gives -2, not -1.
    if (!isModelSupported()) return -2;
    if (anyNull(supported)) return -1;
    return mAdapter->GetFunctionSupport(funType, supported);
}

int TeskCHwIoManager::GetProductInfo(int* product) {
    if (!isModelSupported()) return -2;
    if (anyNull(product)) return -1;
    return mAdapter->GetProductInfo(product);
}

int TeskCHwIoManager::GetGpioPinType(int* pinType) {
    if (!isModelSupported()) return -2;
    if (anyNull(pinType)) return -1;
    return mAdapter->GetGpioPinType(pinType);
}
