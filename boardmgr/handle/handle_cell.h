// The handle behind libboardmgr's flat interface: a malloc'd cell holding the
// address of one TeskCHwIoManager. Every `_` function goes through forward(),
// which answers 0 for a null handle and keeps exceptions inside the library.
#pragma once

#include <exception>

#include "boardmgr/hw_io_manager.h"

namespace handle_detail {

struct HandleCell {
    TeskCHwIoManager* manager;
};

// The handle's manager; null for a null handle or an empty cell.
inline TeskCHwIoManager* managerOf(void* handle) {
    return handle ? static_cast<HandleCell*>(handle)->manager : nullptr;
}

// "<function> Failed : <text>" at error level under the manager's tag; never throws.
void logFailure(const char* function, const char* what) noexcept;

// Runs call(manager) for the handle: 0 without a manager, 0 when the call
// raised (logged), else the call's result unchanged.
template <class Call>
int forward(const char* function, void* handle, Call&& call) noexcept {
    TeskCHwIoManager* manager = managerOf(handle);
    if (!manager) return 0;
    try {
        return call(*manager);
    } catch (const std::exception& e) {
        logFailure(function, e.what());
    } catch (...) {
        logFailure(function, "unknown error");
    }
    return 0;
}

}  // namespace handle_detail
