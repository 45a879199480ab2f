// GPIO: ids, masks and values pass as they are.
#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "session.h"

using namespace eapi;

EApiStatus_t EApiGPIOGetDirectionCaps(EApiId_t id, uint32_t* inputs, uint32_t* outputs) {
    return serve([&](Call& call) {
        if (!inputs || !outputs) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GPIOQueryId(call.handle(), id, inputs, outputs), NotSupported::kBoard);
    });
}

EApiStatus_t EApiGPIOGetDirection(EApiId_t id, uint32_t bitmask, uint32_t* direction) {
    return serve([&](Call& call) {
        if (!direction) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GPIOGetDirection(call.handle(), id, bitmask, direction), NotSupported::kBoard);
    });
}

EApiStatus_t EApiGPIOSetDirection(EApiId_t id, uint32_t bitmask, uint32_t direction) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        return call.finish(_GPIOSetDirection(call.handle(), id, bitmask, direction), NotSupported::kBoard);
    });
}

EApiStatus_t EApiGPIOGetLevel(EApiId_t id, uint32_t bitmask, uint32_t* level) {
    return serve([&](Call& call) {
        if (!level) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GPIOGetLevel(call.handle(), id, bitmask, level), NotSupported::kBoard);
    });
}

EApiStatus_t EApiGPIOSetLevel(EApiId_t id, uint32_t bitmask, uint32_t level) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        return call.finish(_GPIOSetLevel(call.handle(), id, bitmask, level), NotSupported::kBoard);
    });
}

EApiStatus_t TeskGetGpioPinType(int* type) {
    return serve([&](Call& call) {
        if (!type) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return call.finish(_GetGpioPinType(call.handle(), type), NotSupported::kBoard);
    });
}
