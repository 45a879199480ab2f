// A stand-in made slow by a test takes its delay as the real tool would under
// its caller's time limit.
#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "emu/standin.h"

namespace emu {

// Sleeps the delay, or only up to the caller's time limit when the answer
// would come after it: then the result is the tool killed at that limit,
// silent. nullopt when the tool goes on after the delay.
inline std::optional<platform::RunResult> waitOutToolDelay(std::chrono::milliseconds delay,
                                                           const platform::RunOptions& options) {
    if (delay >= options.timeout) {
        std::this_thread::sleep_for(options.timeout);
        platform::RunResult r;
        r.started = true;
        r.timedOut = true;
        r.termSignal = SIGKILL;
        return r;
    }
    std::this_thread::sleep_for(delay);
    return std::nullopt;
}

}  // namespace emu
