// The "wdt" handler, written against any manager with TeskCHwIoManager's
// watchdog operations so tests can serve it answers no emulated board
// gives. boardlinkd runs it on its manager (ProcessWDTReq).
//
// The operation is named by "func"; only the timer value and the stored
// settings look at "method". An operation it does not serve gets -1.
#pragma once

#include <string>

#include "handlers/handler.h"

namespace boardlink::daemon {

template <class Manager>
Json wdtReply(const Json& param, Manager& manager) {
    using namespace protocol;
    Json reply = startReply(category::kWdt);
    if (!param.contains(key::kMethod) || !param.contains(key::kFunc)) return reply;
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    Json out = Json::object();

    // The operation is named by "func"; only the timer value and the stored
    // settings look at "method".
    if (func == "capability") {
        int maxDelay = 0, maxClear = 0, maxReset = 0;
        result = manager.GetWatchdogCapability(&maxDelay, &maxClear, &maxReset);
        if (result == kSuccess) {
            out["maxdelay"] = maxDelay;
            out["maxclear"] = maxClear;
            out["maxreset"] = maxReset;
        }
    } else if (func == "wdtstart") {
        if (param.contains("service") && param.contains("delay") && param.contains("clear") &&
            param.contains("reset")) {
            // All read before the call: a member of the wrong kind starts nothing.
            const bool service = param.at("service").get<bool>();
            const int32_t delay = number<int32_t>(param.at("delay"));
            const int32_t clear = number<int32_t>(param.at("clear"));
            const int32_t reset = number<int32_t>(param.at("reset"));
            result = manager.WDogStart(service, delay, clear, reset);
        }
    } else if (func == "wdtstop") {
        result = manager.WDogStop();
    } else if (func == "cleartimer") {
        result = manager.WDogClearTimer();
    } else if (func == "servicestatus") {
        bool running = false;
        result = manager.WDogGetWdtServiceStatus(&running);
        if (result == kSuccess) out["status"] = running;
    } else if (func == "disablewdt") {
        result = manager.DisableWatchdogTimer();
    } else if (func == "timervalue") {
        if (method == "get") {
            unsigned int timer = 0;
            result = manager.GetWatchdogTimerValue(&timer);
            if (result == kSuccess) out["timer"] = timer;
        } else {
            result = manager.SetWatchdogTimerValue(numberOr0<int32_t>(param, "timer"));
        }
    } else if (func == "configdata") {
        if (method == "get") {
            int switchOn = 0, delay = 0, reset = 0, clear = 0;
            result = manager.GetWdtConfigData(&switchOn, &delay, &reset, &clear);
            if (result == kSuccess) {
                out["switch"] = switchOn;
                out["delaytime"] = delay;
                out["resettime"] = reset;
                out["cleartime"] = clear;
            }
        }
    } else {
        result = kInvalidArgument;
    }

    out[key::kFunc] = func;
    out[key::kMethod] = method;
    out[key::kResult] = result;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
