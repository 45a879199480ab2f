// USB power. libboardlink refuses a port outside 0..9 with -2 of its own:
// an invalid parameter here.
#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "session.h"

using namespace eapi;

EApiStatus_t TeskGetUsbPowerSWSupport(unsigned int* mask) {
    return serve([&](Call& call) {
        if (!mask) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // The caller's pointer goes straight to the bridge call, with no local copy in between, so
        // this function itself doesn't guard *mask against being changed by a failed call.
        return call.finish(_GetUsbPowerSWSupport(call.handle(), mask), NotSupported::kBoard);
    });
}

EApiStatus_t TeskGetUsbPowerStatusByGroup(unsigned int* mask) {
    return serve([&](Call& call) {
        if (!mask) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GetUsbPowerStatusByGroup(call.handle(), mask), NotSupported::kBoard);
    });
}

EApiStatus_t TeskGetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize) {
    return serve([&](Call& call) {
        // A size of 0 is let through to libboardlink; only a negative one is refused here.
        if (!buffer || bufferSize < 0) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GetUsbPowerAvailableUsbPort(call.handle(), port, buffer, bufferSize),
                           NotSupported::kClientCheck);
    });
}

EApiStatus_t TeskSetUsbPowerBySingle(int port, bool on) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        // The port isn't checked here: 10 goes as far as libboardlink, whose -2 then becomes
        // kInvalidParameter through kClientCheck, where kBoard is used for a feature the board
        // lacks.
        return call.finish(_SetUsbPowerBySingle(call.handle(), port, on), NotSupported::kClientCheck);
    });
}
