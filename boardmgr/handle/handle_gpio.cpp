// GPIO: always the manager's forms with the caller's mask.
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

int _GPIOQueryId(void* handle, unsigned int id, unsigned int* inputCaps, unsigned int* outputCaps) {
    // `__func__` is taken here, in the wrapper's own body, so that a failure can be logged under
    // the flat name `_GPIOQueryId`; inside the lambda it would name the lambda's call operator.
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GPIOQueryId(id, inputCaps, outputCaps); });
}

// The manager overloads this call with and without a mask. Handing the mask on picks the form that
// uses it as given, rather than the one that derives it from the id and pin type.
int _GPIOGetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int* directions) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GPIOGetDirection(id, mask, directions); });
}

int _GPIOSetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int directions) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GPIOSetDirection(id, mask, directions); });
}

int _GPIOGetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int* levels) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GPIOGetLevel(id, mask, levels); });
}

// Mask comes before levels. Both are unsigned int, so swapping them still compiles.
int _GPIOSetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int levels) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GPIOSetLevel(id, mask, levels); });
}

int _GPIOExportSysNode(void* handle) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GPIOExportSysNode(); });
}
