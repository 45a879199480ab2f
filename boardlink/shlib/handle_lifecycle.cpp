// Creating and disposing a handle, and registration.
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "boardlink/boardlink.h"
#include "client_log.h"
#include "handle_cell.h"

using boardlink::handle::forward;
using boardlink::handle::HandleCell;

namespace boardlink::handle {

void logFailure(const char* function) noexcept {
    try {
        if (auto log = spdlog::get(client::kLoggerName)) log->error("{} Failed", function);
    } catch (...) {
        // The log itself failed: nothing more to be done about it here.
    }
}

}  // namespace boardlink::handle

// A C caller cannot catch: a client that cannot be made (no memory, or a
// client of this process still lives) gives a null handle, which every
// other function accepts.
void* CreateTeskCHwIoManagerApiClass(void) {
    auto* cell = static_cast<HandleCell*>(std::malloc(sizeof(HandleCell)));
    if (!cell) return nullptr;
    cell->client = nullptr;
    try {
        cell->client = new TeskPipeClient();
    } catch (...) {
        boardlink::handle::logFailure("CreateTeskCHwIoManagerApiClass");
    }
    if (!cell->client) {
        std::free(cell);
        return nullptr;
    }
    return cell;
}

void DisposeTeskCHwIoMgrApiClass(void* handle) {
    if (!handle) return;
    auto* cell = static_cast<HandleCell*>(handle);
    delete cell->client;  // the destructor throws nothing
    cell->client = nullptr;
    std::free(cell);
}

int _IsBridgeServiceReady(void* handle, bool* ready) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.IsBridgeServiceReady(ready); });
}
