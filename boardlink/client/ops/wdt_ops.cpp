// The hardware watchdog: the "wdt" requests. None is logged by itself (the
// core logs what it sends at debug level).
#include <cstdint>
#include <optional>
#include <type_traits>

#include "pipe_client.h"

using namespace boardlink::protocol;

namespace {

constexpr const char* kWdt = category::kWdt;

// Builds just the two selectors; SetWatchdogTimerValue and WDogStart add their arguments to the
// returned object before it is sent.
Json wdtParam(const char* method, const char* func) { return Json{{key::kFunc, func}, {key::kMethod, method}}; }

// A member of the reply's "param": nullopt when it is missing, false in
// `ok` when it is there but not of the kind asked for.
template <class T>
std::optional<T> member(const Json& param, const char* name, bool* ok) {
    // `param` may be the null value ParamOf gives for a reply without a "param" object; the search
    // then finds nothing, and the member counts as missing, not as wrong.
    auto it = param.find(name);
    if (it == param.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) return it->get<bool>();
    } else {
        if (it->is_number()) {
            try {
                // A number whose conversion throws drops out of the branch and ends like a member
                // of the wrong kind, with `ok` lowered.
                return number<T>(*it);
            } catch (const Json::exception&) {
            }
        }
    }
    *ok = false;
    // `ok` is lowered here and never raised, so a caller sets it to true once, reads several
    // members and checks it once at the end.
    return std::nullopt;
}

}  // namespace

int TeskPipeClient::GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset) {
    if (!maxDelay || !maxClear || !maxReset) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(kWdt, wdtParam("get", "capability")));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    const Json& out = ParamOf(reply);
    bool ok = true;
    // All three members are read before an output is written. With "maxdelay" 5 and "maxclear" a
    // string, the call gives kFailure and *maxDelay keeps its old value; a missing member is no
    // failure and comes out as 0.
    const auto delay = member<int32_t>(out, "maxdelay", &ok);
    const auto clear = member<int32_t>(out, "maxclear", &ok);
    const auto reset = member<int32_t>(out, "maxreset", &ok);
    if (!ok) return kFailure;
    *maxDelay = delay.value_or(0);
    *maxClear = clear.value_or(0);
    *maxReset = reset.value_or(0);
    return kSuccess;
}

int TeskPipeClient::DisableWatchdogTimer() {
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kWdt, wdtParam("set", "disablewdt"))), &result);
    // Every result but 1 becomes kNotSupported here, whereas WDogStop and WDogClearTimer turn it
    // into kFailure.
    return result == kSuccess ? kSuccess : kNotSupported;
}

int TeskPipeClient::SetWatchdogTimerValue(int timer) {
    Json param = wdtParam("set", "timervalue");
    // The number is sent as given, zero and negative values included.
    param["timer"] = timer;
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kWdt, std::move(param))), &result);
    return result == kSuccess ? kSuccess : kNotSupported;
}

int TeskPipeClient::GetWatchdogTimerValue(unsigned int* timer) {
    if (!timer) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(kWdt, wdtParam("get", "timervalue")));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kNotSupported;
    bool ok = true;
    // Read as unsigned, to match the output type. A reply with result 1 but no "timer" still
    // succeeds and writes 0.
    const auto value = member<uint32_t>(ParamOf(reply), "timer", &ok);
    if (!ok) return kNotSupported;
    *timer = value.value_or(0);
    return kSuccess;
}

int TeskPipeClient::WDogStart(bool service, int delay, int clear, int reset) {
    Json param = wdtParam("set", "wdtstart");
    param["service"] = service;
    param["delay"] = delay;
    param["clear"] = clear;
    param["reset"] = reset;
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kWdt, std::move(param))), &result);
    return result == kSuccess ? kSuccess : kFailure;
}

int TeskPipeClient::WDogStop() {
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kWdt, wdtParam("set", "wdtstop"))), &result);
    return result == kSuccess ? kSuccess : kFailure;
}

int TeskPipeClient::WDogClearTimer() {
    int result = kFailure;
    ResultOf(SendRequest(GenerateReuqestMessage(kWdt, wdtParam("set", "cleartimer"))), &result);
    return result == kSuccess ? kSuccess : kFailure;
}

int TeskPipeClient::WDogGetWdtServiceStatus(bool* running) {
    if (!running) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(kWdt, wdtParam("get", "servicestatus")));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    bool ok = true;
    // Only a JSON boolean is accepted: a "status" of 1 gives kFailure, while a missing one reads
    // as false with success.
    const auto status = member<bool>(ParamOf(reply), "status", &ok);
    if (!ok) return kFailure;
    *running = status.value_or(false);
    return kSuccess;
}

// The order here is delay, reset, clear, but WDogStart takes delay, clear, reset. All are plain
// ints, so the compiler does not notice a swap.
int TeskPipeClient::GetWdtConfigData(int* switchValue, int* delay, int* reset, int* clear) {
    if (!switchValue || !delay || !reset || !clear) return kInvalidArgument;
    Json reply = SendRequest(GenerateReuqestMessage(kWdt, wdtParam("get", "configdata")));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    const Json& out = ParamOf(reply);
    bool ok = true;
    // "switch" is read as a number, so a boolean there fails the whole call. The member names also
    // differ from those WDogStart sends: "delaytime" here, "delay" there.
    const auto switchOn = member<int32_t>(out, "switch", &ok);
    const auto delayTime = member<int32_t>(out, "delaytime", &ok);
    const auto resetTime = member<int32_t>(out, "resettime", &ok);
    const auto clearTime = member<int32_t>(out, "cleartime", &ok);
    // Checked before the first write, so one bad member leaves all four outputs alone. A reply
    // with only "delaytime" 30 sets *delay to 30 and still returns 1.
    if (!ok) return kFailure;
    // A member the reply lacks leaves its output as it was.
    if (switchOn) *switchValue = *switchOn;
    if (delayTime) *delay = *delayTime;
    if (resetTime) *reset = *resetTime;
    if (clearTime) *clear = *clearTime;
    return kSuccess;
}
