// GPIO: ids, masks and values pass as they are.
#include <cerrno>

#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "session.h"

using namespace eapi;

namespace {

// libboardlink answers a pin the board does not have (boardlinkd's -2) with
// 0, as it does a failure: boardlinkd's answer to the pin's capabilities
// tells them apart. A pin it knows keeps the general error.
uint32_t gpioFinish(Call& call, EApiId_t id, int result) {
    const bool answered = errno == 0;
    uint32_t status = call.finish(result, NotSupported::kBoard);
    if (status != status::kError || !answered) return status;
    uint32_t inputs = 0, outputs = 0;
    const int known = _GPIOQueryId(call.handle(), id, &inputs, &outputs);
    if (errno != 0) return call.finish(known, NotSupported::kBoard);  // no answer now: registration dropped
    return known == 0 ? status::kUnsupported : status;
}

}  // namespace

EApiStatus_t EApiGPIOGetDirectionCaps(EApiId_t id, uint32_t* inputs, uint32_t* outputs) {
    return serve([&](Call& call) {
        if (!inputs || !outputs) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        const int result = _GPIOQueryId(call.handle(), id, inputs, outputs);
        // Answered 0: boardlinkd knows no such pin (libboardlink hides its -2).
        if (result == 0 && errno == 0) return call.finish(-2, NotSupported::kBoard);
        return call.finish(result, NotSupported::kBoard);
    });
}

EApiStatus_t EApiGPIOGetDirection(EApiId_t id, uint32_t bitmask, uint32_t* direction) {
    return serve([&](Call& call) {
        if (!direction) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return gpioFinish(call, id, _GPIOGetDirection(call.handle(), id, bitmask, direction));
    });
}

EApiStatus_t EApiGPIOSetDirection(EApiId_t id, uint32_t bitmask, uint32_t direction) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        return gpioFinish(call, id, _GPIOSetDirection(call.handle(), id, bitmask, direction));
    });
}

EApiStatus_t EApiGPIOGetLevel(EApiId_t id, uint32_t bitmask, uint32_t* level) {
    return serve([&](Call& call) {
        if (!level) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return gpioFinish(call, id, _GPIOGetLevel(call.handle(), id, bitmask, level));
    });
}

EApiStatus_t EApiGPIOSetLevel(EApiId_t id, uint32_t bitmask, uint32_t level) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        return gpioFinish(call, id, _GPIOSetLevel(call.handle(), id, bitmask, level));
    });
}

EApiStatus_t TeskGetGpioPinType(int* type) {
    return serve([&](Call& call) {
        if (!type) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GetGpioPinType(call.handle(), type), NotSupported::kBoard);
    });
}
