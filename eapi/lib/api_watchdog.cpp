// The watchdog: milliseconds here, whole seconds on the board.
#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "session.h"
#include "units.h"
#include "watchdog_plan.h"

using namespace eapi;

namespace {

// Shared end of both start functions, which differ only in how they build the plan. The plan is
// worked out before the lock is taken, but an empty one is reported only inside serve(), so an
// uninitialised library answers kNotInitialized even for bad times.
uint32_t start(const std::optional<WatchdogStart>& plan) {
    return serve([&](Call& call) {
        // A start the board would refuse is not sent: it would come back
        // as a plain failure.
        if (!plan) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // The clear time comes before the reset time here, as in _GetWatchdogCapability;
        // _GetWdtConfigData has them the other way round.
        return call.finish(_WDogStart(call.handle(), plan->service, plan->delay, plan->clear, plan->reset),
                           NotSupported::kBoard);
    });
}

}  // namespace

EApiStatus_t EApiWDogGetCap(uint32_t* maxDelay, uint32_t* maxEventTimeout, uint32_t* maxResetTimeout) {
    return serve([&](Call& call) {
        if (!maxDelay || !maxEventTimeout || !maxResetTimeout) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        int delay = 0, clear = 0, reset = 0;
        const uint32_t result =
            call.finish(_GetWatchdogCapability(call.handle(), &delay, &clear, &reset), NotSupported::kBoard);
        // The three outputs are written together and only after success, so a failure leaves the
        // caller's values alone.
        if (result != status::kSuccess) return result;
        // The standard's event time-out is not the clear time: none here.
        (void)clear;
        *maxDelay = milliseconds(delay);
        *maxEventTimeout = 0;
        *maxResetTimeout = milliseconds(reset);
        return result;
    });
}

// The event time-out is accepted but has no effect: any value gives the same start as 0, in line
// with the maximum of 0 that EApiWDogGetCap reports.
EApiStatus_t EApiWDogStart(uint32_t delay, uint32_t eventTimeout, uint32_t resetTimeout) {
    (void)eventTimeout;
    return start(plainStart(delay, resetTimeout));
}

EApiStatus_t TeskWDogStartWdtService(uint32_t delay, uint32_t resetTimeout) {
    return start(serviceStart(delay, resetTimeout));
}

EApiStatus_t EApiWDogStop(void) {
    return serve([&](Call& call) {
        if (!call.ready()) return status::kError;
        return call.finish(_WDogStop(call.handle()), NotSupported::kBoard);
    });
}

// Hands out the bridge's number as it is, without the milliseconds() conversion that
// EApiWDogGetCap applies to its limits.
EApiStatus_t TeskGetWatchdogTimerValue(unsigned int* value) {
    return serve([&](Call& call) {
        if (!value) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        unsigned int seconds = 0;
        // -2 stands for every failure of this one.
        const uint32_t result =
            call.finish(_GetWatchdogTimerValue(call.handle(), &seconds), NotSupported::kAnyFailure);
        if (result == status::kSuccess) *value = seconds;
        return result;
    });
}

EApiStatus_t TeskGetWdtConfigData(int* switchOn, int* delay, int* reset, int* clear) {
    return serve([&](Call& call) {
        if (!switchOn || !delay || !reset || !clear) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // Seeded with the caller's values, so the four variables must be initialised before the
        // call; an entry the bridge leaves unwritten comes back unchanged.
        int values[4] = {*switchOn, *delay, *reset, *clear};
        const uint32_t result = call.finish(
            _GetWdtConfigData(call.handle(), &values[0], &values[1], &values[2], &values[3]), NotSupported::kBoard);
        if (result != status::kSuccess) return result;
        *switchOn = values[0];
        *delay = values[1];
        *reset = values[2];
        *clear = values[3];
        return result;
    });
}
