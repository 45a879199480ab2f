// GPIO: the forms with a mask.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

// Two outputs of one type, inputs before outputs; exchanging them would compile and swap the
// caller's values.
int _GPIOQueryId(void* handle, unsigned int id, unsigned int* inputs, unsigned int* outputs) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GPIOQueryId(id, inputs, outputs); });
}

int _GPIOGetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int* directions) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GPIOGetDirection(id, mask, directions); });
}

// The mask comes before the value, as in _GPIOSetLevel. Both are unsigned int, so an exchange goes
// unnoticed here, while in the two getters the pointer type would stop it.
int _GPIOSetDirection(void* handle, unsigned int id, unsigned int mask, unsigned int directions) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GPIOSetDirection(id, mask, directions); });
}

int _GPIOGetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int* levels) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GPIOGetLevel(id, mask, levels); });
}

int _GPIOSetLevel(void* handle, unsigned int id, unsigned int mask, unsigned int levels) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GPIOSetLevel(id, mask, levels); });
}

// Takes nothing but the handle, so the result and errno are all the caller learns.
int _GPIOExportSysNode(void* handle) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GPIOExportSysNode(); });
}
