// Fan control slots 24 to 33 and 35 to 39, shared by every back-end: each
// is one firmware operation named after itself (core/firmware_operation.h),
// and runs the fan layer with the back-end's fan io type. The tool calls
// inside take the board lock one at a time; the fan's hwmon attributes are
// written only here, and the kernel's driver orders each access against the
// sensor reads. Fan indexes, io fan ids, step counts, point
// values and the io type travel as their low eight bits.
#include <cstdint>

#include "core/firmware_operation.h"
#include "core/io_control_base.h"
#include "fan/fan_capability.h"
#include "fan/fan_control.h"

namespace boardio {
namespace {

uint8_t b(unsigned int v) { return static_cast<uint8_t>(v); }
uint8_t b(int v) { return static_cast<uint8_t>(v); }

// Eight byte outputs widened to whole unsigned ints, only after a read that succeeded.
struct EightOutputs {
    uint8_t v[8] = {};
    void copyTo(unsigned int* a, unsigned int* b2, unsigned int* c, unsigned int* d, unsigned int* e, unsigned int* f,
                unsigned int* g, unsigned int* h) const {
        unsigned int* out[8] = {a, b2, c, d, e, f, g, h};
        for (int i = 0; i < 8; ++i) *out[i] = v[i];
    }
};

}  // namespace

int IoControlBase::SetFanControlNormalMode(int* fanMapping) {
    FirmwareOperation op("SetFanControlNormalMode");
    return op.Execute(&FanCtrl::FanControlSetNormalMode, fanMapping, b(fanIoType));
}

int IoControlBase::SetFanControlFanModeWithNsmf(int* fanMapping, int mode) {
    FirmwareOperation op("SetFanControlFanModeWithNsmf");
    return op.Execute(&FanCtrl::FanControlSetFanModeWithNsmf, fanMapping, mode, b(fanIoType));
}

int IoControlBase::SetFanControlManualModeByFan(unsigned int fanIndex, unsigned int ioFanId, unsigned int temp1,
                                                unsigned int temp2, unsigned int temp3, unsigned int temp4,
                                                unsigned int duty1, unsigned int duty2, unsigned int duty3,
                                                unsigned int duty4) {
    FirmwareOperation op("SetFanControlManualModeByFan");
    return op.Execute(&FanCtrl::FanControlSetManualModeByFan, b(fanIndex), b(ioFanId), b(temp1), b(temp2), b(temp3),
                        b(temp4), b(duty1), b(duty2), b(duty3), b(duty4), b(fanIoType));
}

int IoControlBase::SetFanControlManualByFanStep(unsigned int fanIndex, unsigned int ioFanId, unsigned int stepCount,
                                                unsigned int* temperatures, unsigned int* duties) {
    FirmwareOperation op("SetFanControlManualByFanStep");
    return op.Execute(&FanCtrl::FanControlSetManualByFanStep, b(fanIndex), b(ioFanId), b(stepCount), temperatures,
                        duties, b(fanIoType));
}

int IoControlBase::SetFanControlData2SioByFan(unsigned int ioFanId, unsigned int temp1, unsigned int temp2,
                                              unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                              unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    FirmwareOperation op("SetFanControlData2SioByFan");
    return op.Execute(&FanCtrl::FanControlSetDataForCurrentByFan, b(ioFanId), b(temp1), b(temp2), b(temp3), b(temp4),
                        b(duty1), b(duty2), b(duty3), b(duty4), b(fanIoType));
}

int IoControlBase::SetFanControlData2SioByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties) {
    FirmwareOperation op("SetFanControlData2SioByFanStep");
    return op.Execute(&FanCtrl::FanControlSetDataForCurrentByFanStep, b(ioFanId), b(stepCount), temperatures, duties,
                        b(fanIoType));
}

int IoControlBase::GetFanControlFanDataByFan(unsigned int ioFanId, unsigned int* temp1, unsigned int* temp2,
                                             unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                             unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    EightOutputs o;
    FirmwareOperation op("GetFanControlFanDataByFan");
    int r = op.Execute(&FanCtrl::FanControlGetDataForCurrentByFan, b(ioFanId), &o.v[0], &o.v[1], &o.v[2], &o.v[3],
                         &o.v[4], &o.v[5], &o.v[6], &o.v[7], b(fanIoType));
    if (r == 1) o.copyTo(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    return r;
}

int IoControlBase::GetFanControlFanDataByFanStep(unsigned int ioFanId, unsigned int stepCount,
                                                 unsigned int* temperatures, unsigned int* duties) {
    FirmwareOperation op("GetFanControlFanDataByFanStep");
    return op.Execute(&FanCtrl::FanControlGetDataForCurrentByFanStep, b(ioFanId), b(stepCount), temperatures, duties,
                        b(fanIoType));
}

int IoControlBase::GetFanControlFanModeNum(int* mode) {
    FirmwareOperation op("GetFanControlFanModeNum");
    return op.Execute(&FanCtrl::FanControlGetWmiFanModeNum, mode);
}

int IoControlBase::SetFanControlFanModeNum(int mode) {
    FirmwareOperation op("SetFanControlFanModeNum");
    return op.Execute(&FanCtrl::FanControlSetFanModeNum, mode, b(fanIoType));
}

int IoControlBase::SetFanControlFanModeForCurrent(int mode) {
    FirmwareOperation op("SetFanControlFanModeForCurrent");
    return op.Execute(&FanCtrl::FanControlSetFanModeForCurrent, mode, b(fanIoType));
}

int IoControlBase::GetFanControlNsmfDataByFan(unsigned int fanIndex, unsigned int* temp1, unsigned int* temp2,
                                              unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                              unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    EightOutputs o;
    FirmwareOperation op("GetFanControlNsmfDataByFan");
    int r = op.Execute(&FanCtrl::FanControlGetNsmfDataByFan, b(fanIndex), &o.v[0], &o.v[1], &o.v[2], &o.v[3], &o.v[4],
                         &o.v[5], &o.v[6], &o.v[7], b(fanIoType));
    if (r == 1) o.copyTo(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
    return r;
}

int IoControlBase::GetFanControlNsmfDataByFanStep(unsigned int fanIndex, unsigned int mode, unsigned int stepCount,
                                                  unsigned int* temperatures, unsigned int* duties) {
    FirmwareOperation op("GetFanControlNsmfDataByFanStep");
    return op.Execute(&FanCtrl::FanControlGetNsmfDataByFanStep, b(fanIndex), b(mode), b(stepCount), temperatures,
                        duties, b(fanIoType));
}

int IoControlBase::GetFanControlCapability(int* modeVersion, int* curveStep, int* modeListBitMap, int* manualBitMap) {
    FirmwareOperation op("GetFanControlCapability");
    return op.Execute(&FanCtrl::FanControlGetFanCapability, modeVersion, curveStep, modeListBitMap, manualBitMap,
                        b(fanIoType));
}

int IoControlBase::GetFanSupportByNsmf(unsigned int fanIndex, bool* supported) {
    FirmwareOperation op("GetFanSupportByNsmf");
    return op.Execute(&FanCtrl::GetFanSupportByNsmf, fanIndex, supported, b(fanIoType));
}

}  // namespace boardio
