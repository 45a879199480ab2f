// Fan control and the feature-support query.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

// The output first, as in libboardmgr's interface.
int _GetFunctionSupport(void* handle, bool* support, int funType) {
    // The two arguments change places on the way to the client method. Their types differ, so
    // passing the variables in the wrong order does not compile.
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetFunctionSupport(funType, support); });
}

int _SetFanControlNormalMode(void* handle) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.SetFanControlNormalMode(); });
}

// The mode is handed on without a range test. _SetFanControlFanMode has the same signature but
// calls another client method, so the two are easily mixed up.
int _SetFanControlFanModeWithNsmf(void* handle, int mode) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.SetFanControlFanModeWithNsmf(mode); });
}

// All nine values are unsigned int, so the compiler cannot notice a wrong order: the fan, then
// four temperatures, then four setpoints.
int _SetFanControlManualModeByFan(void* handle, unsigned int fan, unsigned int temp1, unsigned int temp2,
                                  unsigned int temp3, unsigned int temp4, unsigned int setpoint1,
                                  unsigned int setpoint2, unsigned int setpoint3, unsigned int setpoint4) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.SetFanControlManualModeByFan(fan, temp1, temp2, temp3, temp4, setpoint1, setpoint2, setpoint3,
                                              setpoint4);
    });
}

// The arrays arrive as bare pointers, and stepCount is the only length that travels with them.
// Nothing here can compare it with their real size.
int _SetFanControlManualByFanStep(void* handle, unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                  unsigned int* setpoints) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.SetFanControlManualByFanStep(fan, stepCount, temperatures, setpoints);
    });
}

// With a null handle the result is 0 before any of the eight outputs is touched, so a caller must
// look at the result before using them.
int _GetFanControlFanDataByFan(void* handle, unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                               unsigned int* temp3, unsigned int* temp4, unsigned int* setpoint1,
                               unsigned int* setpoint2, unsigned int* setpoint3, unsigned int* setpoint4) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.GetFanControlFanDataByFan(fan, temp1, temp2, temp3, temp4, setpoint1, setpoint2, setpoint3, setpoint4);
    });
}

int _GetFanControlFanDataByFanStep(void* handle, unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                   unsigned int* setpoints) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.GetFanControlFanDataByFanStep(fan, stepCount, temperatures, setpoints);
    });
}

// Same parameters as _GetFanControlFanDataByFan; only the client method differs, so a change to
// one signature usually concerns the other.
int _GetFanControlNsmfDataByFan(void* handle, unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                unsigned int* temp3, unsigned int* temp4, unsigned int* setpoint1,
                                unsigned int* setpoint2, unsigned int* setpoint3, unsigned int* setpoint4) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.GetFanControlNsmfDataByFan(fan, temp1, temp2, temp3, temp4, setpoint1, setpoint2, setpoint3,
                                            setpoint4);
    });
}

// Unlike _GetFanControlFanDataByFanStep this takes a mode between fan and stepCount. All three are
// unsigned int, so a call with mode and stepCount exchanged still compiles.
int _GetFanControlNsmfDataByFanStep(void* handle, unsigned int fan, unsigned int mode, unsigned int stepCount,
                                    unsigned int* temperatures, unsigned int* setpoints) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.GetFanControlNsmfDataByFanStep(fan, mode, stepCount, temperatures, setpoints);
    });
}

// Four outputs of one type: the order modeVersion, stepCount, modeListBitmap, manualBitmap must
// stay equal to the client method's.
int _GetFanControlCapability(void* handle, int* modeVersion, int* stepCount, int* modeListBitmap, int* manualBitmap) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.GetFanControlCapability(modeVersion, stepCount, modeListBitmap, manualBitmap);
    });
}

int _GetFanControlFanMode(void* handle, int* mode) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetFanControlFanMode(mode); });
}

int _SetFanControlFanMode(void* handle, int mode) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.SetFanControlFanMode(mode); });
}

// The answer goes to *support; the returned int is the client method's result and must not be read
// as the answer.
int _GetFanControlFanSupport(void* handle, unsigned int fan, bool* support) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetFanControlFanSupport(fan, support); });
}
