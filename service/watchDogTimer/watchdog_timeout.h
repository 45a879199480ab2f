// Which watchdog timeouts the keeper hands to the driver, and how early it
// reloads before one runs out.
#pragma once

namespace WatchDogTimer {

// The driver takes 16 bits; below 2 s no re-arm period is left before the
// deadline.
inline constexpr int kMinTimeoutSeconds = 2;
inline constexpr int kMaxTimeoutSeconds = 65535;

constexpr bool isSendableTimeout(int seconds) { return seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds; }

// The reload comes a fifth of the timeout early, and at least one second
// early: (t - max(t/5, 1)) s in milliseconds. 0 for a timeout that is not
// sent.
constexpr int rearmIntervalMs(int seconds) {
    if (!isSendableTimeout(seconds)) return 0;
    const int early = seconds / 5 > 1 ? seconds / 5 : 1;
    return (seconds - early) * 1000;
}

}  // namespace WatchDogTimer
