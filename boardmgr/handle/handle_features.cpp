// Identification, product and feature queries. The rows that differ from
// the manager: _IsModelSupported reports through its output, and
// _GetFunctionSupport takes its two arguments the other way round.
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

int _IsModelSupported(void* handle, bool* supported) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        // A null output is the caller's mistake: refuse it rather than crash.
        if (!supported) return -1;
        *supported = m.isModelSupported();
        return 1;
    });
}

int _GetFunctionSupport(void* handle, bool* supported, int funType) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetFunctionSupport(funType, supported); });
}

int _GetDeviceProductInfo(void* handle, int* product) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetProductInfo(product); });
}

int _GetGpioPinType(void* handle, int* pinType) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetGpioPinType(pinType); });
}
