// The pages' board operations on the program's board API facade.
#include "BoardCalls.h"
#include "TeskApiController.h"

namespace boardpages {

namespace {

// Forwards each call unchanged to a TeskApiController and hands its status word back as it is.
// Only the two full-week calls reshape their arguments, between the WeekTimes array and fourteen
// separate values.
class FacadeCalls : public BoardCalls {
public:
    // Null stands for the process's own facade, which api() then fetches anew for each call. A
    // given object is used instead for the whole life of this adapter.
    explicit FacadeCalls(teskapi::TeskApiController* api = nullptr) : api_(api) {}
    // The process's facade is made on first use, not with the pages.
    teskapi::TeskApiController& api() { return api_ ? *api_ : *teskapi::TeskApiController::getInst(); }

    uint32_t GetDeviceProductInfo(int* productClass) override { return api().GetDeviceProductInfo(productClass); }
    uint32_t GetWdtConfigData(int* a, int* b, int* c, int* d) override { return api().GetWdtConfigData(a, b, c, d); }
    uint32_t WDogStop() override { return api().WDogStop(); }
    uint32_t WDogStart(bool service, int delay, int event, int reset) override {
        return api().WDogStart(service, delay, event, reset);
    }
    uint32_t GetUsbPowerSWSupport(unsigned int* mask) override { return api().GetUsbPowerSWSupport(mask); }
    uint32_t GetUsbPowerStatusByGroup(unsigned int* mask) override { return api().GetUsbPowerStatusByGroup(mask); }
    uint32_t GetUsbPowerAvailableUsbPort(int port, char* buffer, int size) override {
        return api().GetUsbPowerAvailableUsbPort(port, buffer, size);
    }
    uint32_t SetUsbPowerBySingle(int port, bool on) override { return api().SetUsbPowerBySingle(port, on); }
    uint32_t I2CProbeDevice(unsigned int bus, unsigned int address) override { return api().I2CProbeDevice(bus, address); }
    uint32_t I2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                             unsigned int length, unsigned int count) override {
        return api().I2CReadTransfer(bus, address, command, buffer, length, count);
    }
    uint32_t I2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command, void* buffer,
                              unsigned int count) override {
        return api().I2CWriteTransfer(bus, address, command, buffer, count);
    }
    uint32_t SetBeep(unsigned int frequency, unsigned int duration) override { return api().SetBeep(frequency, duration); }
    uint32_t SystemBootGet(unsigned int kind, unsigned int* mode, unsigned int* date, unsigned int* weekday,
                           unsigned int* hour, unsigned int* minute, unsigned int* second) override {
        return api().SystemBootGet(kind, mode, date, weekday, hour, minute, second);
    }
    // Day d, counted from Monday as 0, has its hour at t[2 * d] and its minute at t[2 * d + 1]:
    // Wednesday is t[4] and t[5]. The arguments must stay in this order.
    uint32_t SystemBootSetFullWeek(unsigned int kind, bool weekly, const WeekTimes& t) override {
        return api().SystemBootSetFullWeek(kind, weekly, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9],
                                           t[10], t[11], t[12], t[13]);
    }
    uint32_t SystemBootGetFullWeek(unsigned int kind, bool* weekly, WeekTimes* times) override {
        // The element addresses below are taken from this array, so null has to be turned away
        // before data() is called. The weekly pointer is passed on unchecked.
        if (!times) return kStatusInvalidParameter;
        int* t = times->data();
        return api().SystemBootGetFullWeek(kind, weekly, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7],
                                           &t[8], &t[9], &t[10], &t[11], &t[12], &t[13]);
    }

private:
    // Not owned: the object handed to callsOn() must outlive the adapter.
    teskapi::TeskApiController* api_;
};

// Not owned: a test must keep its object alive until it puts null back here.
BoardCalls* replacement = nullptr;

}  // namespace

// Callers may keep the returned reference, as UsbPwrCtrlModel does. A later replacement does not
// reach them, so it must be set before such an object is built.
BoardCalls& facadeCalls() {
    if (replacement) return *replacement;
    // Built on the first call that finds no replacement, and it lives until the program ends.
    // Building it does not touch the facade yet.
    static FacadeCalls calls;
    return calls;
}

void replaceFacadeCallsForTest(BoardCalls* calls) { replacement = calls; }

// The caller owns the adapter but not the api behind it. A replacement set for tests has no effect
// on it.
std::unique_ptr<BoardCalls> callsOn(teskapi::TeskApiController& api) { return std::make_unique<FacadeCalls>(&api); }

}  // namespace boardpages
