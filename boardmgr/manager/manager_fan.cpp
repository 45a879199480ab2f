// Fan control: fans 0..4, modes 0..4, curves of 4 or 8 points, curve values
// below 256, no null outputs.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"

namespace {

using arg_checks::anyNull;
using arg_checks::byteValues;

// The last valid index, not a count: tests use fan > kLastFan, so 4 passes and 5 is refused.
constexpr unsigned int kLastFan = 4;

bool validMode(int mode) { return mode >= 0 && mode <= 4; }
bool validSteps(unsigned int stepCount) { return stepCount == 4 || stepCount == 8; }
// Both arrays of a curve hold stepCount points below 256.
bool byteCurve(unsigned int stepCount, const unsigned int* temperatures, const unsigned int* duties) {
    // Reads stepCount elements from each array, so the callers must have ruled out nulls and odd
    // step counts before they get here.
    return byteValues(temperatures, stepCount) && byteValues(duties, stepCount);
}

}  // namespace

int TeskCHwIoManager::GetFanControlFanMode(int* mode) {
    if (!isModelSupported()) return -2;
    if (!mode) return -1;
    return mAdapter->GetFanControlFanMode(mode);
}

int TeskCHwIoManager::SetFanControlFanMode(int mode) {
    if (!isModelSupported()) return -2;
    if (!validMode(mode)) return -1;
    return mAdapter->SetFanControlFanMode(mode);
}

int TeskCHwIoManager::SetFanControlFanMode2Sio(int mode) {
    if (!isModelSupported()) return -2;
    // The same range as for SetFanControlFanMode, so a mode accepted by one setter is not refused
    // by the other at this level.
    if (!validMode(mode)) return -1;
    return mAdapter->SetFanControlFanMode2Sio(mode);
}

int TeskCHwIoManager::GetFanControlFanSupport(unsigned int fan, bool* supported) {
    if (!isModelSupported()) return -2;
    // fan is unsigned, so a caller's -1 arrives as a huge number and fails the same upper bound;
    // no test for negatives is needed.
    if (!supported || fan > kLastFan) return -1;
    return mAdapter->GetFanControlFanSupport(fan, supported);
}

// Takes no fan mapping, although TeskIoLibSetFanControlNormalMode wants one; the mapping has to be
// supplied below this class.
int TeskCHwIoManager::SetFanControlNormalMode() {
    if (!isModelSupported()) return -2;
    return mAdapter->SetFanControlNormalMode();
}

int TeskCHwIoManager::SetFanControlFanModeWithNsmf(int mode) {
    if (!isModelSupported()) return -2;
    if (!validMode(mode)) return -1;
    return mAdapter->SetFanControlFanModeWithNsmf(mode);
}

int TeskCHwIoManager::SetFanControlManualModeByFan(unsigned int fan, unsigned int temp1, unsigned int temp2,
                                                   unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                                   unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    if (!isModelSupported()) return -2;
    // Without this test a duty of 300 would travel on as 44 (300 - 256). Only the width of a byte
    // is checked: 255 passes, and so does a curve whose points fall instead of rise.
    if (fan > kLastFan || !byteValues({temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4})) return -1;
    return mAdapter->SetFanControlManualModeByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}

int TeskCHwIoManager::SetFanControlManualByFanStep(unsigned int fan, unsigned int stepCount, unsigned int* temperatures,
                                                   unsigned int* duties) {
    if (!isModelSupported()) return -2;
    // The order of the tests matters. || stops at the first failure, so byteCurve reads the arrays
    // only once the step count is known to be 4 or 8 and neither pointer is null.
    if (fan > kLastFan || !validSteps(stepCount) || anyNull(temperatures, duties) ||
        !byteCurve(stepCount, temperatures, duties))
        return -1;
    return mAdapter->SetFanControlManualByFanStep(fan, stepCount, temperatures, duties);
}

int TeskCHwIoManager::SetFanControlData2SioByFan(unsigned int fan, unsigned int temp1, unsigned int temp2,
                                                 unsigned int temp3, unsigned int temp4, unsigned int duty1,
                                                 unsigned int duty2, unsigned int duty3, unsigned int duty4) {
    if (!isModelSupported()) return -2;
    if (fan > kLastFan || !byteValues({temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4})) return -1;
    return mAdapter->SetFanControlData2SioByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}

// The restore path: boardctld hands back curves it read itself. A step count
// other than 4 or 8 is libboardio's to refuse, as long as it is a byte.
int TeskCHwIoManager::SetFanControlData2SioByFanStep(unsigned int fan, unsigned int stepCount,
                                                     unsigned int* temperatures, unsigned int* duties) {
    if (!isModelSupported()) return -2;
    // The byte limit matters for the count as well: 260 would be cut to 4 and pass for a valid
    // short curve.
    if (fan > kLastFan || stepCount >= 256 || anyNull(temperatures, duties)) return -1;
    // Values are checked only when the count is 4 or 8. With 6 the arrays are not read here and
    // the call goes on to the adapter; with 8 and one temperature of 256 it ends here with -1.
    if (validSteps(stepCount) && !byteCurve(stepCount, temperatures, duties)) return -1;
    return mAdapter->SetFanControlData2SioByFanStep(fan, stepCount, temperatures, duties);
}

int TeskCHwIoManager::GetFanControlFanDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                                unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                                unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    if (!isModelSupported()) return -2;
    // All eight outputs are required; a caller interested in a single point still has to provide
    // the other seven.
    if (fan > kLastFan || anyNull(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4)) return -1;
    return mAdapter->GetFanControlFanDataByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}

int TeskCHwIoManager::GetFanControlFanDataByFanStep(unsigned int fan, unsigned int stepCount,
                                                    unsigned int* temperatures, unsigned int* duties) {
    if (!isModelSupported()) return -2;
    // The arrays are outputs, so byteCurve is left out on purpose of the checks: their contents
    // before the call mean nothing and may be uninitialised. Unlike the restore path, a count such
    // as 6 is refused here.
    if (fan > kLastFan || !validSteps(stepCount) || anyNull(temperatures, duties)) return -1;
    return mAdapter->GetFanControlFanDataByFanStep(fan, stepCount, temperatures, duties);
}

int TeskCHwIoManager::GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* temp1, unsigned int* temp2,
                                                 unsigned int* temp3, unsigned int* temp4, unsigned int* duty1,
                                                 unsigned int* duty2, unsigned int* duty3, unsigned int* duty4) {
    if (!isModelSupported()) return -2;
    if (fan > kLastFan || anyNull(temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4)) return -1;
    return mAdapter->GetFanControlNsmfDataByFan(fan, temp1, temp2, temp3, temp4, duty1, duty2, duty3, duty4);
}

// Which profiles have curves is the adapter's to check; a mode that is no
// byte is no profile at all.
int TeskCHwIoManager::GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int stepCount,
                                                     unsigned int* temperatures, unsigned int* duties) {
    if (!isModelSupported()) return -2;
    // Wider than validMode: 7 goes through to the adapter, while 256 is stopped because its low
    // byte would make it mode 0.
    if (fan > kLastFan || mode >= 256 || !validSteps(stepCount) || anyNull(temperatures, duties)) return -1;
    return mAdapter->GetFanControlNsmfDataByFanStep(fan, mode, stepCount, temperatures, duties);
}

int TeskCHwIoManager::GetFanControlCapability(int* modeVersion, int* stepCount, int* modeListBitmap,
                                              int* manualBitmap) {
    if (!isModelSupported()) return -2;
    // stepCount is a pointer to fill in here, so it gets a null test and no comparison with 4 or
    // 8.
    if (anyNull(modeVersion, stepCount, modeListBitmap, manualBitmap)) return -1;
    return mAdapter->GetFanControlCapability(modeVersion, stepCount, modeListBitmap, manualBitmap);
}
