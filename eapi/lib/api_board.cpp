// Buzzer, product class and the board's features.
#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "session.h"

using namespace eapi;

EApiStatus_t TeskBeep(unsigned int frequency, unsigned int duration) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        // A -2 here says the board lacks the feature; frequency and duration are passed on without
        // a range check.
        return call.finish(_Beep(call.handle(), frequency, duration), NotSupported::kBoard);
    });
}

EApiStatus_t TeskGetDeviceProductInfo(int* productClass) {
    return serve([&](Call& call) {
        // Checked before ready(), so a null pointer gives the invalid-parameter status even when
        // ready() would fail.
        if (!productClass) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GetDeviceProductInfo(call.handle(), productClass), NotSupported::kBoard);
    });
}

EApiStatus_t TeskGetFunctionSupport(bool* supported, int function) {
    return serve([&](Call& call) {
        if (!supported) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // The answer lands in a local first, so the caller's flag changes only on success. The
        // status tells whether the question was answered, the flag what the answer was.
        bool answer = false;
        const uint32_t result =
            call.finish(_GetFunctionSupport(call.handle(), &answer, function), NotSupported::kBoard);
        if (result == status::kSuccess) *supported = answer;
        return result;
    });
}
