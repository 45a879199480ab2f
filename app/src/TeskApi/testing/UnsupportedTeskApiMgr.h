// Tests only: an adapter on which every library call answers "unsupported"
// (0xFFFFFCFF) and writes nothing, except that the library initialises and
// releases. Test adapters derive from it and answer the calls they need.
#pragma once

#include "iTeskApiMgr.h"

namespace teskapi::testing {

// A base for test adapters: because each pure operation has an answer here, a derived class needs
// to override only the calls its test is about. It can also be used as it is, to show how the
// facade behaves when the library is up but the board offers nothing.
class UnsupportedTeskApiMgr : public iTeskApiMgr {
public:
    // The same value that RecordingTeskApiMgr returns for a sensor id without a reading, and that
    // the facade's name lookup returns for an id without a name. Derived adapters can reuse the
    // constant for calls they refuse.
    static constexpr uint32_t kUnsupported = 0xFFFFFCFFu;
    // Success here is what lets a facade count as initialised and pass later calls on; with a
    // failing start it would refuse them itself, and kUnsupported would never reach the caller.
    uint32_t Initialize() override { return 0; }
    uint32_t UnInitialize() override { return 0; }
    // Initialize does not forward here, so a derived class that wants to observe or fail the start
    // has to override the one its caller uses, or both.
    uint32_t ApiLibInitialize() override { return 0; }
    // Returns success without any state, so it can be called any number of times, with or without
    // an initialisation before it.
    uint32_t ApiLibUnInitialize() override { return 0; }
    uint32_t ApiBoardGetValue(unsigned int, unsigned int*) override { return kUnsupported; }
    // The lengths keep the buffer sizes the caller put in, so after this status they must not be
    // taken for the size of a list.
    uint32_t ApiGetSupportedTemperatureGroup(char*, char*, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetSupportedFanSpeedGroup(char*, char*, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetSupportedVoltageGroup(char*, char*, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiSetSystemBoot(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int, unsigned int, unsigned int) override { return kUnsupported; }
    uint32_t ApiGetSystemBoot(unsigned int, unsigned int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiSetSystemBootFullWeek(unsigned int, bool, int, int, int, int, int, int, int, int, int, int, int, int, int, int) override { return kUnsupported; }
    // None of the fifteen outputs is written; a caller that skips the status would go on with
    // whatever its variables held.
    uint32_t ApiGetSystemBootFullWeek(unsigned int, bool*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*) override { return kUnsupported; }
    uint32_t ApiGPIOGetDirectionCaps(unsigned int, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGPIOGetDirection(unsigned int, unsigned int, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGPIOSetDirection(unsigned int, unsigned int, unsigned int) override { return kUnsupported; }
    uint32_t ApiGPIOGetLevel(unsigned int, unsigned int, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGPIOSetLevel(unsigned int, unsigned int, unsigned int) override { return kUnsupported; }
    uint32_t ApiSetFanControlFanModeWithNsmf(int) override { return kUnsupported; }
    uint32_t ApiSetFanControlManualByFanStep(unsigned int, unsigned int, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetFanControlFanDataByFanStep(unsigned int, unsigned int, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetFanControlNsmfDataByFan(unsigned int, unsigned int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetFanControlNsmfDataByFanStep(unsigned int, unsigned int, unsigned int, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetFanControlCapability(int*, int*, int*, int*) override { return kUnsupported; }
    uint32_t ApiGetFanControlFanMode(int*) override { return kUnsupported; }
    uint32_t ApiSetFanControlFanMode(int) override { return kUnsupported; }
    uint32_t ApiGetFanControlFanSupport(unsigned int, bool*) override { return kUnsupported; }
    uint32_t ApiBeep(unsigned int, unsigned int) override { return kUnsupported; }
    // Refusing the question differs from answering no: supported is not set to false, so the
    // status has to be checked first. A test that needs a plain no must override this to write
    // false and return 0.
    uint32_t ApiGetFunctionSupport(bool*, int) override { return kUnsupported; }
    uint32_t ApiGetDeviceProductInfo(int*) override { return kUnsupported; }
    // Refuses the ordinary start and the service start alike, since useService is ignored.
    uint32_t ApiWDogStart(bool, uint32_t, uint32_t, uint32_t) override { return kUnsupported; }
    uint32_t ApiWDogStop() override { return kUnsupported; }
    uint32_t ApiWDogGetCap(unsigned int*, unsigned int*, unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetWdtValue(unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetWdtConfigData(int*, int*, int*, int*) override { return kUnsupported; }
    uint32_t ApiGetGpioPinType(int*) override { return kUnsupported; }
    uint32_t ApiI2CGetBusCap(unsigned int, unsigned int*) override { return kUnsupported; }
    // A scan over addresses finds nothing on this adapter, because each probe fails with the same
    // status.
    uint32_t ApiI2CProbeDevice(unsigned int, unsigned int) override { return kUnsupported; }
    // The buffer is left as it was, so a test can fill it with a pattern and check that no bytes
    // were made up.
    uint32_t ApiI2CReadTransfer(unsigned int, unsigned int, unsigned int, void*, unsigned int, unsigned int) override { return kUnsupported; }
    uint32_t ApiI2CWriteTransfer(unsigned int, unsigned int, unsigned int, void*, unsigned int) override { return kUnsupported; }
    uint32_t ApiGetUsbPowerSWSupport(unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetUsbPowerStatusByGroup(unsigned int*) override { return kUnsupported; }
    uint32_t ApiGetUsbPowerAvailableUsbPort(int, char*, int) override { return kUnsupported; }
    uint32_t ApiSetUsbPowerBySingle(int, bool) override { return kUnsupported; }
};

}  // namespace teskapi::testing
