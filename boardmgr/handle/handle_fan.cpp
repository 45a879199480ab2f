// Fan modes and curves.
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

// Without a manager the result is 0 and mode is not written, so a caller must not rely on mode
// after a 0.
int _GetFanControlFanMode(void* handle, int* mode) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetFanControlFanMode(mode); });
}

int _SetFanControlFanMode(void* handle, int mode) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.SetFanControlFanMode(mode); });
}

int _GetFanControlFanSupport(void* handle, unsigned int fan, bool* supported) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetFanControlFanSupport(fan, supported); });
}

// Even with nothing to pass on, the call goes through forward, which turns an exception into a
// logged 0 instead of letting it reach the caller.
int _SetFanControlNormalMode(void* handle) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.SetFanControlNormalMode(); });
}

int _SetFanControlFanModeWithNsmf(void* handle, int mode) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.SetFanControlFanModeWithNsmf(mode); });
}

// The four temperatures come first, then the four duties. All nine values share one type, so a
// swapped pair in the lambda would still compile; keep its order equal to the parameter list.
int _SetFanControlManualModeByFan(void* handle, unsigned int fan, unsigned int temp1, unsigned int temp2,
                                  unsigned int temp3, unsigned int temp4, unsigned int duty1, unsigned int duty2,
                                  unsigned int duty3, unsigned int duty4) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.SetFanControlManualModeByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    });
}

// The curve comes as two parallel arrays instead of eight scalars, with temperatures[i] and
// duties[i] passed on by address. stepCount is the only size the manager receives for either
// array.
int _SetFanControlManualByFanStep(void* handle, unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                  unsigned int* duties) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.SetFanControlManualByFanStep(fan, stepCount, temperatures, duties);
    });
}

// Eight separate output pointers, in the same order as the values of
// _SetFanControlManualModeByFan. They are passed on without a null test here, and none is written
// when the handle has no manager.
int _GetFanControlFanDataByFan(void* handle, unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                               unsigned int* temp3, unsigned int* temp4, unsigned int* duty1, unsigned int* duty2,
                               unsigned int* duty3, unsigned int* duty4) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetFanControlFanDataByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    });
}

int _GetFanControlFanDataByFanStep(void* handle, unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                   unsigned int* duties) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetFanControlFanDataByFanStep(fan, stepCount, temperatures, duties);
    });
}

int _GetFanControlNsmfDataByFan(void* handle, unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                unsigned int* temp3, unsigned int* temp4, unsigned int* duty1, unsigned int* duty2,
                                unsigned int* duty3, unsigned int* duty4) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetFanControlNsmfDataByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    });
}

// Here mode sits between fan and stepCount, unlike in _GetFanControlFanDataByFanStep. All three
// are unsigned int, so a wrong order would still compile: fan 1, mode 2 and 4 steps must go on as
// 1, 2, 4.
int _GetFanControlNsmfDataByFanStep(void* handle, unsigned int fan, unsigned int mode, unsigned int stepCount,
                                    unsigned int* temperatures, unsigned int* duties) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetFanControlNsmfDataByFanStep(fan, mode, stepCount, temperatures, duties);
    });
}

// The four int pointers look alike to the compiler, so the lambda's order alone decides which
// caller variable receives which value.
int _GetFanControlCapability(void* handle, int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetFanControlCapability(modeVersion, stepCount, modeListBitmap, manualBitmap);
    });
}
