#include "buzzer/beep.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "buzzer/port_io_adapter.h"
#include "gpio/gpio_attr.h"
#include "gpio/sio_gpio.h"
#include "platform/host.h"
#include "platform/sleep_cut.h"
#include "config/log.h"

namespace boardio {
namespace {

constexpr const char* kTag = BEEP_LOG_TAG;
constexpr unsigned int kMaxFrequency = 65535;
constexpr unsigned int kTimerClockHz = 1193180;
// The PWM's base-unit divider: the double product 16.38 * 1000, which lies
// one unit in the last place below 16380; the tone words depend on it.
constexpr double kPwmUnitDivider = 16.38 * 1000;
static_assert(kPwmUnitDivider < 16380.0);
constexpr unsigned int kPwmEnable = 1u << 31;
constexpr unsigned int kPwmSoftwareUpdate = 1u << 30;
constexpr unsigned int kPadModeField = 7u << 10;
constexpr unsigned int kPadModePwm = 4u << 10;

// Every wait sleeps on the platform's clock: a tone of minutes must not
// keep a CPU busy for its whole length. Only the tone's own length may be
// cut short by the caller (platform/sleep_cut.h); the hardware's settle
// and poll times always run.
void realWait(BeepWait what, double milliseconds) {
    if (milliseconds <= 0) return;
    const auto duration = std::chrono::microseconds(static_cast<long long>(milliseconds * 1000.0));
    if (what == BeepWait::SpeakerTone || what == BeepWait::PwmTone || what == BeepWait::HalfPeriod)
        platform::host().sleepUnlessCut(duration);
    else
        platform::host().sleepFor(duration);
}

std::atomic<BeepWaiter> g_waiter{realWait};

void wait(BeepWait what, double milliseconds) { g_waiter.load()(what, milliseconds); }

// Holds the tone's lock for one hardware step (no lock: nothing to hold).
class LockedStep {
public:
    explicit LockedStep(ToneLock* lock) : lock_(lock), held_(!lock || lock->acquire()) {}
    ~LockedStep() {
        if (lock_ && held_) lock_->release();
    }
    LockedStep(const LockedStep&) = delete;
    LockedStep& operator=(const LockedStep&) = delete;
    bool held() const { return held_; }

private:
    ToneLock* lock_;
    bool held_;
};

// A tone that sounds must be ended even when the lock is not obtained for
// its end: silence matters more than the rare overlap with another tone.
void noteEndWithoutLock(const char* method) {
    Log_Error(kTag, "%s - board lock not obtained, ending the tone anyway", method);
}

double wallClockUs() {
    timespec t = platform::host().now(CLOCK_REALTIME);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool validFrequency(unsigned int frequency) { return frequency != 0 && frequency <= kMaxFrequency; }

}  // namespace

void setBeepWaiter(BeepWaiter waiter) { g_waiter = waiter ? waiter : realWait; }

int StopBeep() {
    if (!PortIoAdapter::Initialize()) return 0;
    unsigned char v = PortIoAdapter::InPortB(0x61);
    PortIoAdapter::OutPortB(0x61, static_cast<unsigned char>(v & ~0x03));
    return 1;
}

int Beep(unsigned int frequency, unsigned int duration, ToneLock* lock) {
    Log_Debug(kTag, "Beep - freq %u hz, duration %u ms", frequency, duration);
    if (!validFrequency(frequency)) return -1;
    {
        LockedStep step(lock);
        if (!step.held() || !PortIoAdapter::Initialize()) return 0;
        unsigned int divisor = kTimerClockHz / frequency;
        PortIoAdapter::OutPortB(0x43, 0xB6);
        PortIoAdapter::OutPortB(0x42, static_cast<unsigned char>(divisor & 0xff));
        PortIoAdapter::OutPortB(0x42, static_cast<unsigned char>((divisor >> 8) & 0xff));
        wait(BeepWait::TimerSettle, 10);
        unsigned char v = PortIoAdapter::InPortB(0x61);
        PortIoAdapter::OutPortB(0x61, static_cast<unsigned char>(v | 0x03));
    }
    wait(BeepWait::SpeakerTone, duration);
    LockedStep step(lock);
    if (!step.held()) noteEndWithoutLock("Beep");
    return StopBeep();
}

bool SioInitBeep(int line) {
    sysfs_export_gpio_attr(line);  // an already exported line refuses this, and that is fine
    return sysfs_write_direction_attr(gpioNodePath(static_cast<unsigned int>(line)).c_str(), 0) == 0;
}

int SioBeep(int kind, unsigned int frequency, unsigned int duration, ToneLock* lock) {
    Log_Debug(kTag, "SioBeep - freq %u hz, duration %u ms", frequency, duration);
    if (!validFrequency(frequency)) return -1;
    int line = kind == 2 ? 33 : 53;
    {
        LockedStep step(lock);
        if (!step.held()) return 0;
        if (!SioInitBeep(line)) {
            Log_Error(kTag, "SioBeep - buzzer line %d not available", line);
            return 0;
        }
    }
    // The line is the buzzer's alone; toggling it needs no lock.
    double period = 1000.0 / frequency;
    double half = period / 2;
    Log_Debug(kTag, "SioBeep - period %f ms, %d periods", period, static_cast<int>(duration / period));
    double elapsed = 0;
    // A tone whose waits were cut (its caller stops) ends with the period.
    for (int count = 0; elapsed <= duration && !platform::sleepsCut(); ++count) {
        double t0 = wallClockUs();
        if (SioGpio::GpioSioSetBuzzerOn(line) != 0) {
            Log_Error(kTag, "SioBeep - buzzer line %d refused its level", line);
            SioGpio::GpioSioSetBuzzerOff(line);
            return 0;
        }
        double onCost = (wallClockUs() - t0) / 1000.0;
        double firstDelay = count == 0 ? half : half - onCost;
        wait(BeepWait::HalfPeriod, firstDelay);
        double t2 = wallClockUs();
        SioGpio::GpioSioSetBuzzerOff(line);
        double offCost = (wallClockUs() - t2) / 1000.0;
        double secondDelay = count == 0 ? half : half - offCost;
        wait(BeepWait::HalfPeriod, secondDelay);
        elapsed += (wallClockUs() - t0) / 1000.0;
        Log_Debug(kTag,
                  "For loop with Count = %d, buzzer on time = %f, first delay time = %f, buzzer off time = %f, "
                  "second delay time = %f,total wastTime = %f",
                  count, onCost, firstDelay, offCost, secondDelay, elapsed);
    }
    return 1;
}

bool pchPwmControlValue(unsigned int frequency, unsigned int* value) {
    double unit = static_cast<double>(frequency) * 256 / kPwmUnitDivider;
    if (unit >= 256.0) return false;  // would spill into the update and enable bits
    auto integer = static_cast<unsigned int>(unit);
    double fraction = unit - integer;
    unsigned int fractionBits = 0;
    for (int bit = 13; bit >= 0; --bit) {
        fraction *= 2;
        auto b = static_cast<unsigned int>(fraction);
        fractionBits |= b << bit;
        fraction -= b;
    }
    *value = kPwmEnable | kPwmSoftwareUpdate | (((integer << 14) | fractionBits) << 8) | 128u;
    return true;
}

int PchBeep(int, unsigned int frequency, unsigned int duration, ToneLock* lock) {
    Log_Debug(kTag, "PchBeep - freq %u hz, duration %u ms", frequency, duration);
    unsigned int pwmc = 0;
    if (!validFrequency(frequency)) return -1;
    if (!pchPwmControlValue(frequency, &pwmc)) {
        Log_Error(kTag, "PchBeep - freq %u hz does not fit the PWM base unit", frequency);
        return -1;
    }
    {
        LockedStep step(lock);
        if (!step.held()) return 0;
        if (!PortIoAdapter::MmioSetDW(kPwmControlAddress, pwmc)) {
            Log_Error(kTag, "PchBeep - PWM control not writable");
            return 0;
        }
        Log_Debug(kTag, "PchBeep - Set valuePWMC on = %lX", static_cast<unsigned long>(pwmc));
        for (int i = 0; i < 10; ++i) {
            unsigned int v = 0;
            PortIoAdapter::MmioGetDW(kPwmControlAddress, &v);
            if (!(v & kPwmSoftwareUpdate)) break;
            wait(BeepWait::PwmUpdatePoll, 100);
        }
        unsigned int mode = 0;
        if (!PortIoAdapter::MmioGetDW(kBuzzerPadModeAddress, &mode)) {
            Log_Error(kTag, "PchBeep - buzzer pad not readable");
            PortIoAdapter::MmioSetDW(kPwmControlAddress, pwmc & ~kPwmEnable);
            return 0;
        }
        mode = (mode & ~kPadModeField) | kPadModePwm;
        if (!PortIoAdapter::MmioSetDW(kBuzzerPadModeAddress, mode)) {
            Log_Error(kTag, "PchBeep - buzzer pad not writable");
            PortIoAdapter::MmioSetDW(kPwmControlAddress, pwmc & ~kPwmEnable);
            return 0;
        }
        Log_Debug(kTag, "PchBeep -  Set valuePMode on = %lX", static_cast<unsigned long>(mode));
    }
    wait(BeepWait::PwmTone, duration);
    LockedStep step(lock);
    if (!step.held()) noteEndWithoutLock("PchBeep");
    unsigned int v = 0;
    bool ended = PortIoAdapter::MmioGetDW(kPwmControlAddress, &v);
    v &= ~kPwmEnable;
    ended = PortIoAdapter::MmioSetDW(kPwmControlAddress, v) && ended;
    Log_Debug(kTag, "PchBeep - Set valuePWMC off = %lX", static_cast<unsigned long>(v));
    unsigned int mode = 0;
    bool padRead = PortIoAdapter::MmioGetDW(kBuzzerPadModeAddress, &mode);
    mode &= ~kPadModeField;
    // A pad that could not be read is not written back with a made-up value.
    ended = padRead && PortIoAdapter::MmioSetDW(kBuzzerPadModeAddress, mode) && ended;
    Log_Debug(kTag, "PchBeep - Set valuePMode off = %lX", static_cast<unsigned long>(mode));
    return ended ? 1 : 0;
}

}  // namespace boardio
