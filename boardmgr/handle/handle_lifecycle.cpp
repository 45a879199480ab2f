// Creating and disposing a handle, and the failure line of the forwarding.
#include <cstdlib>
#include <new>

#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"
#include "util/util.h"

using handle_detail::HandleCell;

namespace handle_detail {

void logFailure(const char* function, const char* what) noexcept {
    try {
        UTIL::Log_Error("TeskCHwIoManager", "%s Failed : %s", function, what);
    } catch (...) {
        // The log itself failed: nothing more to be done about it here.
    }
}

}  // namespace handle_detail

// A C caller cannot catch: a manager that cannot be made (no memory, or the
// board set-up raised) is logged and answered with a null handle, which
// every other function accepts.
void* CreateTeskCHwIoManagerClass(void) {
    auto* cell = static_cast<HandleCell*>(std::malloc(sizeof(HandleCell)));
    if (!cell) return nullptr;
    cell->manager = nullptr;
    try {
        cell->manager = new TeskCHwIoManager();
    } catch (const std::exception& e) {
        handle_detail::logFailure("CreateTeskCHwIoManagerClass", e.what());
    } catch (...) {
        handle_detail::logFailure("CreateTeskCHwIoManagerClass", "unknown error");
    }
    if (!cell->manager) {
        std::free(cell);
        return nullptr;
    }
    return cell;
}

void DisposeTeskCHwIoMgrClass(void* handle) {
    if (!handle) return;
    auto* cell = static_cast<HandleCell*>(handle);
    delete cell->manager;
    cell->manager = nullptr;
    std::free(cell);
}
