// Fan control slots 24 to 33 and 35 to 39, shared by every back-end: each
// is one firmware operation named after itself (core/firmware_operation.h),
// and runs the fan layer with the back-end's fan io type. The tool calls
// inside take the board lock one at a time; the fan's hwmon attributes are
// written only here, and the kernel's driver orders each access against the
// sensor reads. Fan indexes, io fan ids, step counts, point
// values and the io type travel as their low eight bits.
#include <cstdint>
#include <utility>

#include "core/firmware_operation.h"
#include "core/io_control_base.h"
#include "fan/fan_capability.h"
#include "fan/fan_control.h"

namespace boardio {
namespace {

// Keeps the value modulo 256 and reports nothing: 256 becomes 0 and 300 becomes 44. In the int
// overload below, -1 becomes 255.
uint8_t b(unsigned int v) { return static_cast<uint8_t>(v); }
uint8_t b(int v) { return static_cast<uint8_t>(v); }

// Eight byte outputs widened to whole unsigned ints, only after a read that succeeded.
struct EightOutputs {
    // The fan layer writes single bytes. Handing it a caller's unsigned int would set one byte of
    // it and leave the others stale, so the bytes land here first.
    uint8_t v[8] = {};
    void copyTo(unsigned int* a, unsigned int* b2, unsigned int* c, unsigned int* d, unsigned int* e, unsigned int* f,
                unsigned int* g, unsigned int* h) const {
        // The order must match the one in which the reads below pass v: indexes 0 to 3 are the
        // temperatures, 4 to 7 the duties. None of the pointers is tested for null.
        unsigned int* out[8] = {a, b2, c, d, e, f, g, h};
        for (int i = 0; i < 8; ++i) *out[i] = v[i];
    }
};

// fn(args...) as one firmware operation named name, the firmware's fan
// capability read first, once per process: inside an operation, so the
// library's set-up asks the firmware nothing.
template <class Fn, class... Args>
int fanOperation(const char* name, Fn fn, Args&&... args) {
    // May block until earlier operations have ended. op lives until the return, so the capability
    // read and fn run under one hold with no other operation between them.
    FirmwareOperation op(name);
    // Skipped when the operation was not let in, because nothing may be asked of the firmware
    // then. The result is dropped: fn runs whether or not this read succeeded.
    if (op.held()) FanCtrl::FanControlGetWmiFanCapability();
    // Returns 0 without calling fn when the operation is not held, so a caller cannot tell that
    // case from a failure reported by fn; the log can.
    return op.Execute(fn, std::forward<Args>(args)...);
}

}  // namespace

int IoControlBase::SetFanControlNormalMode(int* fanMapping) {
    return fanOperation("SetFanControlNormalMode", &FanCtrl::FanControlSetNormalMode, fanMapping, b(fanIoType));
}

// mode travels as a full int here, while the io type is cut to a byte.
int IoControlBase::SetFanControlFanModeWithNsmf(int* fanMapping, int mode) {
    return fanOperation("SetFanControlFanModeWithNsmf", &FanCtrl::FanControlSetFanModeWithNsmf, fanMapping, mode,
                        b(fanIoType));
}

int IoControlBase::SetFanControlManualModeByFan(unsigned int fanIndex, unsigned int ioFanId, unsigned int temp1,
                                                unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                                unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                                unsigned int duty4) {
    // The eight points are cut to bytes without a range check, so a temperature of 300 would be
    // passed on as 44.
    return fanOperation("SetFanControlManualModeByFan", &FanCtrl::FanControlSetManualModeByFan, b(fanIndex), b(ioFanId),
                        b(temp1), b(temp2), b(temp3), b(temp4), b(duty1), b(duty2), b(duty3), b(duty4), b(fanIoType));
}

int IoControlBase::SetFanControlManualByFanStep(unsigned int fanIndex, unsigned int ioFanId, unsigned int stepCount,
                                                unsigned int* temperatures, unsigned int* duties) {
    // Only the count is narrowed; the arrays go on as the caller's own pointers. A stepCount of
    // 260 is passed as 4. The arrays must hold as many entries as the count that is passed.
    return fanOperation("SetFanControlManualByFanStep", &FanCtrl::FanControlSetManualByFanStep, b(fanIndex), b(ioFanId),
                        b(stepCount), temperatures, duties, b(fanIoType));
}

int IoControlBase::SetFanControlData2SioByFan(unsigned int ioFanId, unsigned int temp1, unsigned int temp2,
                                              unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                              unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    // Has no fanIndex, unlike slot 26: the fan is named by ioFanId alone.
    return fanOperation("SetFanControlData2SioByFan", &FanCtrl::FanControlSetDataForCurrentByFan, b(ioFanId), b(temp1),
                        b(temp2), b(temp3), b(temp4), b(duty1), b(duty2), b(duty3), b(duty4), b(fanIoType));
}

int IoControlBase::SetFanControlData2SioByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties) {
    return fanOperation("SetFanControlData2SioByFanStep", &FanCtrl::FanControlSetDataForCurrentByFanStep, b(ioFanId),
                        b(stepCount), temperatures, duties, b(fanIoType));
}

int IoControlBase::GetFanControlFanDataByFan(unsigned int ioFanId, unsigned int* temp1, unsigned int* temp2,
                                             unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                             unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    EightOutputs o;
    int r = fanOperation("GetFanControlFanDataByFan", &FanCtrl::FanControlGetDataForCurrentByFan, b(ioFanId), &o.v[0],
                         &o.v[1], &o.v[2], &o.v[3], &o.v[4], &o.v[5], &o.v[6], &o.v[7], b(fanIoType));
    // Only a result of exactly 1 copies the bytes out. After any other result the caller's eight
    // values keep what they held, and the result itself is returned unchanged.
    if (r == 1) o.copyTo(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    return r;
}

int IoControlBase::GetFanControlFanDataByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                 unsigned int* temperatures, unsigned int* duties) {
    // The caller's arrays go straight to the fan layer with no EightOutputs between, so this
    // method does not itself keep them unchanged when a read fails.
    return fanOperation("GetFanControlFanDataByFanStep", &FanCtrl::FanControlGetDataForCurrentByFanStep, b(ioFanId),
                        b(stepCount), temperatures, duties, b(fanIoType));
}

int IoControlBase::GetFanControlFanModeNum(int* mode) {
    // Takes no io type, unlike the setter below, so the back-end's fan hardware plays no part in
    // this read.
    return fanOperation("GetFanControlFanModeNum", &FanCtrl::FanControlGetWmiFanModeNum, mode);
}

int IoControlBase::SetFanControlFanModeNum(int mode) {
    return fanOperation("SetFanControlFanModeNum", &FanCtrl::FanControlSetFanModeNum, mode, b(fanIoType));
}

int IoControlBase::SetFanControlFanModeForCurrent(int mode) {
    // Slot 34 also ends here, so its operation queues and is logged under this slot's name.
    return fanOperation("SetFanControlFanModeForCurrent", &FanCtrl::FanControlSetFanModeForCurrent, mode, b(fanIoType));
}

int IoControlBase::GetFanControlNsmfDataByFan(unsigned int fanIndex, unsigned int* temp1, unsigned int* temp2,
                                              unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                              unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    EightOutputs o;
    // Looks up by fanIndex where slot 30 uses ioFanId; the two numbers are not interchangeable.
    // The bytes are gathered and copied out as in slot 30.
    int r = fanOperation("GetFanControlNsmfDataByFan", &FanCtrl::FanControlGetNsmfDataByFan, b(fanIndex), &o.v[0],
                         &o.v[1], &o.v[2], &o.v[3], &o.v[4], &o.v[5], &o.v[6], &o.v[7], b(fanIoType));
    if (r == 1) o.copyTo(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    return r;
}

int IoControlBase::GetFanControlNsmfDataByFanStep(unsigned int fanIndex, unsigned int mode, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties) {
    // mode is cut to a byte here, unlike in the mode setters: 257 would be read as mode 1.
    return fanOperation("GetFanControlNsmfDataByFanStep", &FanCtrl::FanControlGetNsmfDataByFanStep, b(fanIndex),
                        b(mode), b(stepCount), temperatures, duties, b(fanIoType));
}

int IoControlBase::GetFanControlCapability(int* modeVersion, int* curveStep, int* modeListBitMap, int* manualBitMap) {
    // fanOperation has already made its capability read by the time this query runs, both under
    // the same hold.
    return fanOperation("GetFanControlCapability", &FanCtrl::FanControlGetFanCapability, modeVersion, curveStep,
                        modeListBitMap, manualBitMap, b(fanIoType));
}

int IoControlBase::GetFanSupportByNsmf(unsigned int fanIndex, bool* supported) {
    // fanIndex is passed without b(), so the called function's own parameter type settles its
    // width.
    return fanOperation("GetFanSupportByNsmf", &FanCtrl::GetFanSupportByNsmf, fanIndex, supported, b(fanIoType));
}

}  // namespace boardio
