// Tests only: an adapter that records each library call it stands for (the
// EAPI function's name and its arguments, as "EApiWDogStart(1000,0,30000)")
// and answers from a script, so tests reach statuses and lists no emulated
// board gives. The script and the record outlive the adapter (the facade
// deletes it).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

#include "iTeskApiMgr.h"

namespace teskapi::testing {

// The test and the adapter share one Script. Tests fill the public fields directly, without the
// mutex, so they have to do it while no other thread is using the adapter. Answers are looked up
// at the time of each call, so a test can change a status between two operations on the same
// adapter.
struct Script {
    // Status per EAPI function name ("EApiLibInitialize", ...); 0 otherwise.
    QHash<QString, uint32_t> statuses;
    // The first list of each group operation.
    QByteArray temperatureList, fanList, voltageList;
    // EApiBoardGetValue's readings by sensor id; others are unsupported.
    QHash<unsigned int, unsigned int> values;
    // Handed out by ApiGetDeviceProductInfo when the scripted status is 0.
    int productClass = 2;
    // A function that is absent here is reported as not supported, but with status 0, so the call
    // itself still succeeds.
    QHash<int, bool> functions;

    // What was called, in order.
    QStringList calls() const {
        // The lock is held while the list is copied, so the caller gets a snapshot that later
        // calls don't change.
        std::lock_guard lock(mutex);
        return record;
    }
    // Matches by prefix, so "TeskSystemBootSet" also counts the TeskSystemBootSetFullWeek lines.
    // Add the opening bracket to the prefix to count one function only.
    int count(const QString& prefix) const {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const QString& c : record) n += c.startsWith(prefix);
        return n;
    }
    // Reached before the status is looked up, so the record shows attempts, including those that
    // then fail.
    void add(const QString& call) {
        std::lock_guard lock(mutex);
        record << call;
    }
    // The key is the bare function name without brackets or arguments, so one status covers each
    // call of that function, whatever its arguments. QHash::value does not insert the missing key.
    uint32_t status(const QString& function) const {
        std::lock_guard lock(mutex);
        return statuses.value(function, 0);
    }

    // Mutable so that the const readers can lock it. It is not recursive: a method that holds it
    // must not call another one that locks. It also makes Script impossible to copy, which is one
    // reason to share it by pointer.
    mutable std::mutex mutex;
    QStringList record;
};

// Apart from the sensor reading, the three group lists, function support and product info, the
// operations only record and return a status. Their outputs stay untouched even on status 0, so a
// test must not read them as results. Pointer arguments are left out of the record as well.
class RecordingTeskApiMgr : public iTeskApiMgr {
public:
    // The script must not be null, since the operations dereference it unchecked. The test keeps
    // its own shared_ptr and can still read the record after the adapter is gone.
    explicit RecordingTeskApiMgr(std::shared_ptr<Script> script) : s_(std::move(script)) {}

    // Forwards instead of recording a name of its own, so the record looks the same whichever of
    // the two initialisers was called.
    uint32_t Initialize() override { return ApiLibInitialize(); }
    uint32_t UnInitialize() override { return ApiLibUnInitialize(); }
    uint32_t ApiLibInitialize() override { return call("EApiLibInitialize", {}); }
    uint32_t ApiLibUnInitialize() override { return call("EApiLibUnInitialize", {}); }
    uint32_t ApiBoardGetValue(unsigned int id, unsigned int* value) override;
    // The buffer sizes are recorded as they came in, before the list overwrites them.
    uint32_t ApiGetSupportedTemperatureGroup(char* ids, char* names, unsigned int* il, unsigned int* nl) override {
        return list("TeskGetSupportedTemperatureGroup", s_->temperatureList, ids, names, il, nl);
    }
    uint32_t ApiGetSupportedFanSpeedGroup(char* ids, char* names, unsigned int* il, unsigned int* nl) override {
        return list("TeskGetSupportedFanSpeedGroup", s_->fanList, ids, names, il, nl);
    }
    uint32_t ApiGetSupportedVoltageGroup(char* ids, char* names, unsigned int* il, unsigned int* nl) override {
        return list("TeskGetSupportedVoltageGroup", s_->voltageList, ids, names, il, nl);
    }
    uint32_t ApiSetSystemBoot(unsigned int kind, unsigned int mode, unsigned int date, unsigned int weekday,
                              unsigned int hour, unsigned int minute, unsigned int second) override {
        return call("TeskSystemBootSet", {kind, mode, date, weekday, hour, minute, second});
    }
    // Only the input is recorded, giving "TeskSystemBootGet(0)" for kind 0.
    uint32_t ApiGetSystemBoot(unsigned int kind, unsigned int*, unsigned int*, unsigned int*, unsigned int*,
                              unsigned int*, unsigned int*) override {
        return call("TeskSystemBootGet", {kind});
    }
    uint32_t ApiSetSystemBootFullWeek(unsigned int kind, bool weekly, int a, int b, int c, int d, int e, int f, int g,
                                      int h, int i, int j, int k, int l, int m, int n) override {
        // qint64 holds every unsigned int value, so the text of kind is the same as in the other
        // calls. weekly appears as 1 or 0.
        return call("TeskSystemBootSetFullWeek", {qint64(kind), weekly, a, b, c, d, e, f, g, h, i, j, k, l, m, n});
    }
    uint32_t ApiGetSystemBootFullWeek(unsigned int kind, bool*, int*, int*, int*, int*, int*, int*, int*, int*, int*,
                                      int*, int*, int*, int*, int*) override {
        return call("TeskSystemBootGetFullWeek", {kind});
    }
    uint32_t ApiGPIOGetDirectionCaps(unsigned int id, unsigned int*, unsigned int*) override {
        return call("EApiGPIOGetDirectionCaps", {id});
    }
    uint32_t ApiGPIOGetDirection(unsigned int id, unsigned int mask, unsigned int*) override {
        return call("EApiGPIOGetDirection", {id, mask});
    }
    uint32_t ApiGPIOSetDirection(unsigned int id, unsigned int mask, unsigned int direction) override {
        return call("EApiGPIOSetDirection", {id, mask, direction});
    }
    uint32_t ApiGPIOGetLevel(unsigned int id, unsigned int mask, unsigned int*) override {
        return call("EApiGPIOGetLevel", {id, mask});
    }
    uint32_t ApiGPIOSetLevel(unsigned int id, unsigned int mask, unsigned int level) override {
        return call("EApiGPIOSetLevel", {id, mask, level});
    }
    uint32_t ApiSetFanControlFanModeWithNsmf(int mode) override {
        return call("TeskSetFanControlFanModeWithNsmf", {mode});
    }
    // Only fan and steps reach the record; the curve in the two arrays can't be checked from it.
    uint32_t ApiSetFanControlManualByFanStep(unsigned int fan, unsigned int steps, unsigned int*,
                                             unsigned int*) override {
        return call("TeskSetFanControlManualByFanStep", {fan, steps});
    }
    uint32_t ApiGetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps, unsigned int*,
                                              unsigned int*) override {
        return call("TeskGetFanControlFanDataByFanStep", {fan, steps});
    }
    uint32_t ApiGetFanControlNsmfDataByFan(unsigned int fan, unsigned int*, unsigned int*, unsigned int*,
                                           unsigned int*, unsigned int*, unsigned int*, unsigned int*,
                                           unsigned int*) override {
        return call("TeskGetFanControlNsmfDataByFan", {fan});
    }
    uint32_t ApiGetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps, unsigned int*,
                                               unsigned int*) override {
        return call("TeskGetFanControlNsmfDataByFanStep", {fan, mode, steps});
    }
    uint32_t ApiGetFanControlCapability(int*, int*, int*, int*) override {
        return call("TeskGetFanControlCapability", {});
    }
    uint32_t ApiGetFanControlFanMode(int*) override { return call("TeskGetFanControlFanMode", {}); }
    uint32_t ApiSetFanControlFanMode(int mode) override { return call("TeskSetFanControlFanMode", {mode}); }
    uint32_t ApiGetFanControlFanSupport(unsigned int fan, bool*) override {
        return call("TeskGetFanControlFanSupport", {fan});
    }
    uint32_t ApiBeep(unsigned int frequency, unsigned int duration) override {
        return call("TeskBeep", {frequency, duration});
    }
    uint32_t ApiGetFunctionSupport(bool* supported, int function) override;
    uint32_t ApiGetDeviceProductInfo(int* productClass) override;
    // The two starts are different library functions with different argument counts. With
    // useService the event time-out is dropped, as in "TeskWDogStartWdtService(1000,30000)";
    // without it all three times are recorded. A scripted status has to be set under the name of
    // the start that will be used.
    uint32_t ApiWDogStart(bool useService, uint32_t delay, uint32_t eventTimeout, uint32_t resetTimeout) override {
        if (useService) return call("TeskWDogStartWdtService", {delay, resetTimeout});
        return call("EApiWDogStart", {delay, eventTimeout, resetTimeout});
    }
    uint32_t ApiWDogStop() override { return call("EApiWDogStop", {}); }
    uint32_t ApiWDogGetCap(unsigned int*, unsigned int*, unsigned int*) override {
        return call("EApiWDogGetCap", {});
    }
    // The library name is not the method name with a new prefix; statuses for this call go under
    // TeskGetWatchdogTimerValue.
    uint32_t ApiGetWdtValue(unsigned int*) override { return call("TeskGetWatchdogTimerValue", {}); }
    uint32_t ApiGetWdtConfigData(int*, int*, int*, int*) override { return call("TeskGetWdtConfigData", {}); }
    uint32_t ApiGetGpioPinType(int*) override { return call("TeskGetGpioPinType", {}); }
    uint32_t ApiI2CGetBusCap(unsigned int bus, unsigned int*) override { return call("EApiI2CGetBusCap", {bus}); }
    uint32_t ApiI2CProbeDevice(unsigned int bus, unsigned int address) override {
        return call("EApiI2CProbeDevice", {bus, address});
    }
    uint32_t ApiI2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command, void*,
                                unsigned int bufferLength, unsigned int byteCount) override {
        // Only the command is in hexadecimal, which keeps its top bit easy to see: 0x80000100
        // instead of 2147483904. Bus, address and sizes stay decimal.
        return call("EApiI2CReadTransfer", {bus, address, hex(command), bufferLength, byteCount});
    }
    uint32_t ApiI2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command, void*,
                                 unsigned int byteCount) override {
        return call("EApiI2CWriteTransfer", {bus, address, hex(command), byteCount});
    }
    uint32_t ApiGetUsbPowerSWSupport(unsigned int*) override { return call("TeskGetUsbPowerSWSupport", {}); }
    uint32_t ApiGetUsbPowerStatusByGroup(unsigned int*) override { return call("TeskGetUsbPowerStatusByGroup", {}); }
    uint32_t ApiGetUsbPowerAvailableUsbPort(int port, char*, int size) override {
        return call("TeskGetUsbPowerAvailableUsbPort", {port, size});
    }
    // Switching port 0 on is recorded as "TeskSetUsbPowerBySingle(0,1)".
    uint32_t ApiSetUsbPowerBySingle(int port, bool on) override { return call("TeskSetUsbPowerBySingle", {port, on}); }

private:
    // Only the digits are made upper case, not the prefix, and there is no padding: 255 becomes
    // "0xFF". Expected strings in tests have to follow this form.
    static QString hex(unsigned int v) { return "0x" + QString::number(v, 16).toUpper(); }
    // The single path by which operations enter the record; it adds one line per call and returns
    // the scripted status.
    uint32_t call(const QString& function, const QVariantList& args);
    // On entry both lengths must point to the buffer sizes. Only the id list is filled from the
    // script; names always comes back as an empty string, with length 1 for its terminator.
    uint32_t list(const QString& function, const QByteArray& list, char* ids, char* names, unsigned int* idLength,
                  unsigned int* nameLength);

    std::shared_ptr<Script> s_;
};

}  // namespace teskapi::testing
