// Fan control. libboardlink refuses a fan above 4 and a step count other
// than 4 and 8 with -2 of its own: an invalid parameter here.
#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "session.h"

using namespace eapi;

EApiStatus_t TeskSetFanControlFanModeWithNsmf(int mode) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        // The mode is not range checked here, and a -2 is read as the board lacking the feature,
        // not as a bad argument.
        return call.finish(_SetFanControlFanModeWithNsmf(call.handle(), mode), NotSupported::kBoard);
    });
}

EApiStatus_t TeskSetFanControlManualByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                              unsigned int* duties) {
    return serve([&](Call& call) {
        // Only the pointers can be checked here, not the arrays' sizes: each must hold `steps`
        // values.
        if (!temperatures || !duties) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // Fan and step count are judged inside this call, after ready(). Fan 5 or a step count of
        // 6 comes back as -2 and becomes an invalid parameter, but when ready() fails the caller
        // sees the general error instead.
        return call.finish(_SetFanControlManualByFanStep(call.handle(), fan, steps, temperatures, duties),
                           NotSupported::kClientCheck);
    });
}

EApiStatus_t TeskGetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                               unsigned int* duties) {
    return serve([&](Call& call) {
        if (!temperatures || !duties) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // The caller's arrays are handed over directly, with no copy in between, so both need room
        // for `steps` entries before the call.
        return call.finish(_GetFanControlFanDataByFanStep(call.handle(), fan, steps, temperatures, duties),
                           NotSupported::kClientCheck);
    });
}

EApiStatus_t TeskGetFanControlNsmfDataByFan(unsigned int fan, unsigned int* temperature1, unsigned int* temperature2,
                                            unsigned int* temperature3, unsigned int* temperature4,
                                            unsigned int* duty1, unsigned int* duty2, unsigned int* duty3,
                                            unsigned int* duty4) {
    return serve([&](Call& call) {
        // Gathering the eight pointers lets one loop refuse the call if a single one is null,
        // before the board is asked. The array serves only this check; the call below passes the
        // parameters themselves.
        unsigned int* out[8] = {temperature1, temperature2, temperature3, temperature4, duty1, duty2, duty3, duty4};
        for (unsigned int* p : out)
            if (!p) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GetFanControlNsmfDataByFan(call.handle(), fan, temperature1, temperature2, temperature3,
                                                       temperature4, duty1, duty2, duty3, duty4),
                           NotSupported::kClientCheck);
    });
}

EApiStatus_t TeskGetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                                unsigned int* temperatures, unsigned int* duties) {
    return serve([&](Call& call) {
        if (!temperatures || !duties) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // `mode` is forwarded unchecked, like the fan and step count, and a -2 is reported as an
        // invalid parameter whichever of the three caused it.
        return call.finish(_GetFanControlNsmfDataByFanStep(call.handle(), fan, mode, steps, temperatures, duties),
                           NotSupported::kClientCheck);
    });
}

EApiStatus_t TeskGetFanControlCapability(int* modeVersion, int* stepCount, int* modeList, int* manualMap) {
    return serve([&](Call& call) {
        if (!modeVersion || !stepCount || !modeList || !manualMap) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // There is no fan or step count among the arguments for a client check to refuse, so -2 is
        // taken to mean that the board lacks the feature.
        return call.finish(_GetFanControlCapability(call.handle(), modeVersion, stepCount, modeList, manualMap),
                           NotSupported::kBoard);
    });
}

EApiStatus_t TeskGetFanControlFanMode(int* mode) {
    return serve([&](Call& call) {
        if (!mode) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GetFanControlFanMode(call.handle(), mode), NotSupported::kBoard);
    });
}

EApiStatus_t TeskSetFanControlFanMode(int mode) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        return call.finish(_SetFanControlFanMode(call.handle(), mode), NotSupported::kBoard);
    });
}

EApiStatus_t TeskGetFanControlFanSupport(unsigned int fan, bool* supported) {
    return serve([&](Call& call) {
        if (!supported) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // A fan outside the range is an error, not a "no": fan 5 gives an invalid parameter rather
        // than success with false.
        return call.finish(_GetFanControlFanSupport(call.handle(), fan, supported), NotSupported::kClientCheck);
    });
}
