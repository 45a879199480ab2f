// Fan control: slots 24 to 34 and 36 to 39.
#include "core/exports_common.h"

using namespace boardio;

BOARDIO_API int HwmSetFanControlNormalMode(int* fanMapping) {
    // withBackEnd looks for the controller before this lambda runs, so a null fanMapping gives -1
    // only when a controller exists; without one the answer is 0 and an error line in the log,
    // whatever the pointer is.
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return anyNull(fanMapping) ? -1 : io.SetFanControlNormalMode(fanMapping);
    });
}

BOARDIO_API int HwmSetFanControlFanModeWithNsmf(int* fanMapping, int mode) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // Only the pointer is checked here; mode goes to the back-end as given, and the back-end's
        // result comes back unchanged.
        return anyNull(fanMapping) ? -1 : io.SetFanControlFanModeWithNsmf(fanMapping, mode);
    });
}

BOARDIO_API int HwmSetFanControlManualModeByFan(unsigned int fanIndex, unsigned int ioFanId, unsigned int temp1,
                                                unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                                unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                                unsigned int duty4) {
    // Capturing by reference is sound because withBackEnd calls the lambda before it returns, so
    // the parameters are still alive. All the values are plain numbers, which leaves nothing to
    // test for null.
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return io.SetFanControlManualModeByFan(fanIndex, ioFanId, temp1, temp2, temp3, temp4, duty1, duty2, duty3,
                                               duty4);
    });
}

// The curve comes as two arrays and a step count, where HwmSetFanControlManualModeByFan takes
// exactly four temperatures and four duties as separate arguments.
BOARDIO_API int HwmSetFanControlManualByFanStep(unsigned int fanIndex, unsigned int ioFanId, unsigned int stepCount,
                                                unsigned int* temperatures, unsigned int* duties) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // One null is enough to refuse: valid temperatures with null duties give -1 and the
        // back-end is not called. The pointers carry no length, so stepCount is passed on without
        // being compared with the arrays.
        if (anyNull(temperatures, duties)) return -1;
        return io.SetFanControlManualByFanStep(fanIndex, ioFanId, stepCount, temperatures, duties);
    });
}

// Takes only ioFanId, with no fanIndex beside it as in HwmSetFanControlManualModeByFan. The eight
// curve values share one type, so a swapped pair still compiles; keep temperatures first, then
// duties, each from 1 to 4.
BOARDIO_API int HwmSetFanControlData2SioByFan(unsigned int ioFanId, unsigned int temp1, unsigned int temp2,
                                              unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                              unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return io.SetFanControlData2SioByFan(ioFanId, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    });
}

BOARDIO_API int HwmSetFanControlData2SioByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // The early return and the back-end call must both yield int, because the lambda's return
        // type is deduced and two different types would not compile.
        if (anyNull(temperatures, duties)) return -1;
        return io.SetFanControlData2SioByFanStep(ioFanId, stepCount, temperatures, duties);
    });
}

BOARDIO_API int HwmGetFanControlFanDataByFan(unsigned int ioFanId, unsigned int* temp1, unsigned int* temp2,
                                             unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                             unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // All eight outputs are required, even from a caller that wants only the temperatures. The
        // test precedes the back-end call, so a refused request leaves every output untouched
        // rather than filling some of them.
        if (anyNull(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4)) return -1;
        return io.GetFanControlFanDataByFan(ioFanId, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    });
}

// Here stepCount is an input by value: the caller states how many steps it asks for, and no actual
// count is handed back through the parameters.
BOARDIO_API int HwmGetFanControlFanDataByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                 unsigned int* temperatures, unsigned int* duties) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        if (anyNull(temperatures, duties)) return -1;
        return io.GetFanControlFanDataByFanStep(ioFanId, stepCount, temperatures, duties);
    });
}

BOARDIO_API int HwmFanControlGetFanModeNum(int* mode) {
    return withBackEnd(
        [&](IoController&, IoControlBase& io) { return anyNull(mode) ? -1 : io.GetFanControlFanModeNum(mode); });
}

BOARDIO_API int HwmFanControlSetFanModeNum(int mode) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.SetFanControlFanModeNum(mode); });
}

// Takes the same argument as HwmFanControlSetFanModeNum but reaches a different back-end function,
// SetFanControlFanMode2Sio, so the two exports are not interchangeable.
BOARDIO_API int HwmFanControlSetFanMode2Sio(int mode) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.SetFanControlFanMode2Sio(mode); });
}

// Selected by fanIndex, whereas HwmGetFanControlFanDataByFan selects by ioFanId; both are unsigned
// int, so the compiler will not notice one passed for the other.
BOARDIO_API int HwmGetFanControlNsmfDataByFan(unsigned int fanIndex, unsigned int* temp1, unsigned int* temp2,
                                              unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                              unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        if (anyNull(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4)) return -1;
        return io.GetFanControlNsmfDataByFan(fanIndex, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    });
}

// Needs a mode as well as the fan, unlike HwmGetFanControlNsmfDataByFan, which has no parameter
// for it.
BOARDIO_API int HwmGetFanControlNsmfDataByFanStep(unsigned int fanIndex, unsigned int mode, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        if (anyNull(temperatures, duties)) return -1;
        return io.GetFanControlNsmfDataByFanStep(fanIndex, mode, stepCount, temperatures, duties);
    });
}

BOARDIO_API int HwmGetFanControlCapability(int* modeVersion, int* curveStep, int* modeListBitMap, int* manualBitMap) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // The four answers are fetched by one back-end call, so a caller interested in a single
        // one must still pass four valid pointers.
        if (anyNull(modeVersion, curveStep, modeListBitMap, manualBitMap)) return -1;
        return io.GetFanControlCapability(modeVersion, curveStep, modeListBitMap, manualBitMap);
    });
}

BOARDIO_API int HwmGetFanControlFanSupportByNsmf(unsigned int fanIndex, bool* supported) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // The back-end function is named GetFanSupportByNsmf, without the FanControl part of the
        // export's name; search for that name when following the call.
        return anyNull(supported) ? -1 : io.GetFanSupportByNsmf(fanIndex, supported);
    });
}
