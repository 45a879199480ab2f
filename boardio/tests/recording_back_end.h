// A back-end that records every slot call ("Name(arg,arg)") and answers 7,
// for testing what reaches the back-ends.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/io_control_base.h"

namespace boardio::testing {

// "Name(a,b,c)"; pointers print as their address.
template <class... A>
std::string callText(const char* name, const A&... args) {
    // A stream lets one template take numbers, flags and pointers alike. A bool prints as 1 or 0,
    // so callText("F", 3, true) gives "F(3,1)". A char pointer would print the characters it
    // points to, and an output buffer may hold no terminated text yet, so such arguments must be
    // cast to a void pointer first.
    std::ostringstream out;
    out << name << '(';
    // Empty for the first argument and a comma from then on, so no comma leads or trails: for 1
    // and 2 the fold writes "1", switches the separator and writes ",2". The fold runs from left
    // to right, which keeps the arguments in order. With no arguments nothing reads the variable,
    // hence the attribute.
    [[maybe_unused]] const char* sep = "";
    ((out << sep << args, sep = ","), ...);
    // Written without arguments as well, so a slot that takes none is recorded as "StopWatchdog()"
    // with its empty parentheses.
    out << ')';
    return out.str();
}

// A single answer for all recorded slots lets a test see that a result was passed on unchanged. It
// differs from 1, 0, -1, -2 and -4, the results that the tests of the real back-ends expect, so it
// is not mistaken for one of those.
inline constexpr int kRecordedResult = 7;

// Expands to the whole body of an override, braces included, so a use carries neither braces nor a
// semicolon. The slot's name becomes text, and __VA_OPT__ puts in the comma only when arguments
// follow: a slot without parameters becomes callText("StopWatchdog"), with no stray comma. The
// name and the arguments are typed again at each use and the compiler does not compare the name
// with the signature, so a wrong name would build and record the wrong call.
#define BOARDIO_RECORD(Name, ...)                                    \
    {                                                                \
        calls.push_back(callText(#Name __VA_OPT__(, ) __VA_ARGS__)); \
        return kRecordedResult;                                      \
    }

// Takes the place of a real back-end behind the IoControlBase interface, so a test can call the
// layer above and then compare the recorded list with what it expected. Recorded slots write
// nothing through their output pointers: a caller's variables keep their values, and a test must
// preset whatever it reads afterwards. The override keyword makes a signature that no longer
// matches the base fail to build, instead of silently adding a new method. The list has no lock,
// so concurrent calls are not supported.
class RecordingBackEnd : public IoControlBase {
public:
    // Entries stand in call order and a repeated call adds another one, so a test can check both
    // order and count. Nothing in the class empties the list; a test that checks in stages has to
    // clear it between them.
    std::vector<std::string> calls;
    // Left out of the recording, so a layer that asks for the name, for a log line for example,
    // adds no entry that a test would have to expect.
    const char* GetName() override { return "RecordingBackEnd"; }

    // A macro use is the body of the signature before it, and the next signature starts behind it
    // on the same line. A new slot therefore goes in as a pair, the signature and then its macro
    // use. Parameters are lettered by position and must be passed on in that order: GetVoltage(1,
    // 30, 10, p) records "GetVoltage(1,30,10,", then the address in p and ")". Expected text with
    // pointers is best built by callText from the same pointers, with the same casts for char
    // buffers.
    int GetTemperature(int a, float* b) override
        BOARDIO_RECORD(GetTemperature, a, b) int GetFanSpeed(int a, int* b) override
        BOARDIO_RECORD(GetFanSpeed, a, b) int GetVoltage(int a, unsigned b, unsigned c, float* d) override
        BOARDIO_RECORD(GetVoltage, a, b, c, d) int GpioQueryId(unsigned a, int b) override
        BOARDIO_RECORD(GpioQueryId, a, b) int GpioGetDirection(unsigned a, bool* b, int c) override
        BOARDIO_RECORD(GpioGetDirection, a, b, c) int GpioSetDirection(unsigned a, bool b, int c) override
        BOARDIO_RECORD(GpioSetDirection, a, b, c) int GpioGetLevel(unsigned a, bool* b, int c) override
        BOARDIO_RECORD(GpioGetLevel, a, b, c) int GpioSetLevel(unsigned a, bool b, int c) override
        BOARDIO_RECORD(GpioSetLevel, a, b, c) int GpioSetNodeExport(int a) override
        BOARDIO_RECORD(GpioSetNodeExport, a) int GpioGetExtIoSupportByVORDAN(bool* a) override
        BOARDIO_RECORD(GpioGetExtIoSupportByVORDAN, a) int PowerScheduleSet(int a, int b, int c, int d, int e, int f,
                                                                            int g, bool h) override
        BOARDIO_RECORD(PowerScheduleSet, a, b, c, d, e, f, g, h) int PowerScheduleGet(int a, int* b, int* c, int* d,
                                                                                      int* e, int* f, int* g) override
        BOARDIO_RECORD(PowerScheduleGet, a, b, c, d, e, f,
                       g) int PowerScheduleSetFullWeek(int a, bool b, int c, int d, int e, int f, int g, int h, int i,
                                                       int j, int k, int l, int m, int n, int o, int p, bool q) override
        BOARDIO_RECORD(PowerScheduleSetFullWeek, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p,
                       q) int PowerScheduleGetFullWeek(int a, bool* b, int* c, int* d, int* e, int* f, int* g, int* h,
                                                       int* i, int* j, int* k, int* l, int* m, int* n, int* o,
                                                       int* p) override
        BOARDIO_RECORD(PowerScheduleGetFullWeek, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o,
                       p) int UpdateDeviceBootUpFullWeekToWmi() override
        BOARDIO_RECORD(UpdateDeviceBootUpFullWeekToWmi) int EnableWatchdogTimer(unsigned a) override
        BOARDIO_RECORD(EnableWatchdogTimer, a) int DisableWatchdogTimer() override
        BOARDIO_RECORD(DisableWatchdogTimer) int SetWatchdogTimerValue(unsigned a) override
        BOARDIO_RECORD(SetWatchdogTimerValue, a) int GetWatchdogTimerValue(unsigned* a) override
        BOARDIO_RECORD(GetWatchdogTimerValue, a) int StartWatchdog(int a) override
        BOARDIO_RECORD(StartWatchdog, a) int StopWatchdog() override
        BOARDIO_RECORD(StopWatchdog) int ClearWatchdogTimer() override
        BOARDIO_RECORD(ClearWatchdogTimer) int GetWatchdogStatus(bool* a) override
        BOARDIO_RECORD(GetWatchdogStatus, a) int SetFanControlNormalMode(int* a) override
        BOARDIO_RECORD(SetFanControlNormalMode, a) int SetFanControlFanModeWithNsmf(int* a, int b) override
        BOARDIO_RECORD(SetFanControlFanModeWithNsmf, a,
                       b) int SetFanControlManualModeByFan(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e,
                                                           unsigned f, unsigned g, unsigned h, unsigned i,
                                                           unsigned j) override
        BOARDIO_RECORD(SetFanControlManualModeByFan, a, b, c, d, e, f, g, h, i,
                       j) int SetFanControlManualByFanStep(unsigned a, unsigned b, unsigned c, unsigned* d,
                                                           unsigned* e) override
        BOARDIO_RECORD(SetFanControlManualByFanStep, a, b, c, d,
                       e) int SetFanControlData2SioByFan(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e,
                                                         unsigned f, unsigned g, unsigned h, unsigned i) override
        BOARDIO_RECORD(SetFanControlData2SioByFan, a, b, c, d, e, f, g, h,
                       i) int SetFanControlData2SioByFanStep(unsigned a, unsigned b, unsigned* c, unsigned* d) override
        BOARDIO_RECORD(SetFanControlData2SioByFanStep, a, b, c,
                       d) int GetFanControlFanDataByFan(unsigned a, unsigned* b, unsigned* c, unsigned* d, unsigned* e,
                                                        unsigned* f, unsigned* g, unsigned* h, unsigned* i) override
        BOARDIO_RECORD(GetFanControlFanDataByFan, a, b, c, d, e, f, g, h,
                       i) int GetFanControlFanDataByFanStep(unsigned a, unsigned b, unsigned* c, unsigned* d) override
        BOARDIO_RECORD(GetFanControlFanDataByFanStep, a, b, c, d) int GetFanControlFanModeNum(int* a) override
        BOARDIO_RECORD(GetFanControlFanModeNum, a) int SetFanControlFanModeNum(int a) override
        BOARDIO_RECORD(SetFanControlFanModeNum, a) int SetFanControlFanMode2Sio(int a) override
        BOARDIO_RECORD(SetFanControlFanMode2Sio, a) int SetFanControlFanModeForCurrent(int a) override
        BOARDIO_RECORD(SetFanControlFanModeForCurrent,
                       a) int GetFanControlNsmfDataByFan(unsigned a, unsigned* b, unsigned* c, unsigned* d, unsigned* e,
                                                         unsigned* f, unsigned* g, unsigned* h, unsigned* i) override
        BOARDIO_RECORD(GetFanControlNsmfDataByFan, a, b, c, d, e, f, g, h,
                       i) int GetFanControlNsmfDataByFanStep(unsigned a, unsigned b, unsigned c, unsigned* d,
                                                             unsigned* e) override
        BOARDIO_RECORD(GetFanControlNsmfDataByFanStep, a, b, c, d,
                       e) int GetFanControlCapability(int* a, int* b, int* c, int* d) override
        BOARDIO_RECORD(GetFanControlCapability, a, b, c, d) int GetFanSupportByNsmf(unsigned a, bool* b) override
        BOARDIO_RECORD(GetFanSupportByNsmf, a, b) int EnableUsbPowerSingle(int a, bool b) override
        BOARDIO_RECORD(EnableUsbPowerSingle, a, b) int EnableUsbPowerGroup(unsigned short a, unsigned short b) override
        BOARDIO_RECORD(EnableUsbPowerGroup, a, b) int GetSupportedSwitchBitMap(unsigned short* a) override
        BOARDIO_RECORD(GetSupportedSwitchBitMap, a) int GetUsbPowerStatusSingle(int a, bool* b) override
        BOARDIO_RECORD(GetUsbPowerStatusSingle, a, b) int GetUsbPowerStatusGroup(unsigned short a,
                                                                                 unsigned short* b) override
        BOARDIO_RECORD(GetUsbPowerStatusGroup, a, b) int GetUsbPowerAvailableUsbPort(int a, char* b, int c) override
        BOARDIO_RECORD(GetUsbPowerAvailableUsbPort, a, static_cast<void*>(b),
                       c) int GetUsbPowerCorrespondingSwitch(const char* a, int* b) override
        BOARDIO_RECORD(GetUsbPowerCorrespondingSwitch, static_cast<const void*>(a),
                       b) int IsAllUsbPortDisableBySwitch(bool* a, int b) override
        BOARDIO_RECORD(IsAllUsbPortDisableBySwitch, a, b) int IsAllUsbPortDisableByGroup(bool* a,
                                                                                         unsigned short b) override
        BOARDIO_RECORD(IsAllUsbPortDisableByGroup, a, b) int GetSupportedTemperatureGroup(char* a, char* b, unsigned* c,
                                                                                          unsigned* d) override
        BOARDIO_RECORD(GetSupportedTemperatureGroup, static_cast<void*>(a), static_cast<void*>(b), c,
                       d) int GetSupportedFanSpeedGroup(char* a, char* b, unsigned* c, unsigned* d) override
        BOARDIO_RECORD(GetSupportedFanSpeedGroup, static_cast<void*>(a), static_cast<void*>(b), c,
                       d) int GetSupportedVoltageGroup(char* a, char* b, unsigned* c, unsigned* d) override
        BOARDIO_RECORD(GetSupportedVoltageGroup, static_cast<void*>(a), static_cast<void*>(b), c, d)
};

#undef BOARDIO_RECORD

}  // namespace boardio::testing
