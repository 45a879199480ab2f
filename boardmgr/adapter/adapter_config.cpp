// The settings libboardio stores for boardctld (GPIO and watchdog) and the
// GPIO NVRAM copy. Any non-zero libboardio result, -1 and -2 included, is 1.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"

using adapter_detail::guarded;

namespace {

// Forwards each settings call to its iolib counterpart through one helper, which runs it inside
// guarded under the operation's name and reduces the result to 0 or 1. A library result of -2
// therefore reaches the caller as 1, the same as a plain 1.
template <class Call>
int passThrough(const char* operation, Call&& call) {
    // Stays 0 if an exception cuts the call short, so that case and a library result of 0 look
    // alike to the caller.
    int result = 0;
    guarded(operation, [&] { result = call() != 0 ? 1 : 0; });
    return result;
}

}  // namespace

// The four pointers go to the library as given; nothing here checks them or fills them when the
// call fails.
int CHwIoAdapter::GPIOGetConfigData(int* switchOn, int* directions, int* levels, int* storeDisable) {
    return passThrough("GPIOGetConfigData",
                       [&] { return iolib::GetGpioConfigData(switchOn, directions, levels, storeDisable); });
}

int CHwIoAdapter::GPIOSetConfigData(int switchOn, int directions, int levels) {
    return passThrough("GPIOSetConfigData", [&] { return iolib::SetGpioConfigData(switchOn, directions, levels); });
}

int CHwIoAdapter::GPIOSetNvramData(int directions, int levels) {
    return passThrough("GPIOSetNvramData", [&] { return iolib::SetGpioNvramData(directions, levels); });
}

int CHwIoAdapter::WDTGetConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    return passThrough("WDTGetConfigData",
                       [&] { return iolib::GetWdtConfigData(switchOn, delayTime, resetTime, clearTime); });
}

int CHwIoAdapter::WDTSetConfigData(int switchOn, int delayTime, int resetTime, int clearTime) {
    return passThrough("WDTSetConfigData",
                       [&] { return iolib::SetWdtConfigData(switchOn, delayTime, resetTime, clearTime); });
}
