// The pages' board operations on the program's board API facade.
#include "BoardCalls.h"
#include "TeskApiController.h"

namespace boardpages {

namespace {

class FacadeCalls : public BoardCalls {
public:
    teskapi::TeskApiController& api() { return *teskapi::TeskApiController::getInst(); }

    uint32_t GetDeviceProductInfo(int* productClass) override { return api().GetDeviceProductInfo(productClass); }
    uint32_t GetWdtConfigData(int*, int*, int*, int*) override { return kStatusNotReady; }
    uint32_t WDogStop() override { return kStatusNotReady; }
    uint32_t WDogStart(bool, int, int, int) override { return kStatusNotReady; }
    uint32_t GetUsbPowerSWSupport(unsigned int*) override { return kStatusNotReady; }
    uint32_t GetUsbPowerStatusByGroup(unsigned int*) override { return kStatusNotReady; }
    uint32_t GetUsbPowerAvailableUsbPort(int, char*, int) override { return kStatusNotReady; }
    uint32_t SetUsbPowerBySingle(int, bool) override { return kStatusNotReady; }
    uint32_t I2CProbeDevice(unsigned int, unsigned int) override { return kStatusNotReady; }
    uint32_t I2CReadTransfer(unsigned int, unsigned int, unsigned int, void*, unsigned int, unsigned int) override {
        return kStatusNotReady;
    }
    uint32_t I2CWriteTransfer(unsigned int, unsigned int, unsigned int, void*, unsigned int) override {
        return kStatusNotReady;
    }
    uint32_t SetBeep(unsigned int, unsigned int) override { return kStatusNotReady; }
};

BoardCalls* replacement = nullptr;

}  // namespace

BoardCalls& facadeCalls() {
    if (replacement) return *replacement;
    static FacadeCalls calls;
    return calls;
}

void replaceFacadeCallsForTest(BoardCalls* calls) { replacement = calls; }

}  // namespace boardpages
