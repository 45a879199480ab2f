// Initialisation, and whether boardlinkd's board is a known model.
#include "eapi/eapi.h"
#include "boardlink/boardlink.h"
#include "session.h"

using namespace eapi;

EApiStatus_t EApiLibInitialize(void) {
    try {
        return Session::instance().initialize();
    } catch (...) {
        return status::kError;
    }
}

EApiStatus_t EApiLibUnInitialize(void) {
    try {
        return Session::instance().uninitialize();
    } catch (...) {
        return status::kError;
    }
}

EApiStatus_t TeskIsModelSupported(bool* supported) {
    return serve([&](Call& call) {
        if (!supported) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        bool answer = false;
        // 1 whatever the answer; a failed exchange reads as "not supported".
        const uint32_t result = call.finish(_IsModelSupported(call.handle(), &answer), NotSupported::kBoard);
        if (result == status::kSuccess) *supported = answer;
        return result;
    });
}
