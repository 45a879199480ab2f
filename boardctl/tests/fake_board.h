// A ControlBoard that answers like a board manager without hardware, and a
// log that keeps every line.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "control_board.h"
#include "control_log.h"

namespace boardctl::testing {

// GoogleMock answers a call that has no ON_CALL or EXPECT_CALL action with 0 and leaves its output
// pointers alone. The store helpers below replace that default, and an EXPECT_CALL without an
// action of its own still uses theirs.
class MockBoard : public ControlBoard {
public:
    MOCK_METHOD(int, GetWdtConfigData, (int*, int*, int*, int*), (override));
    MOCK_METHOD(int, SetWatchdogTimerValue, (int), (override));
    MOCK_METHOD(int, WDogClearTimer, (), (override));
    MOCK_METHOD(int, GPIOExportSysNode, (), (override));
    MOCK_METHOD(int, GetGpioConfigData, (int*, int*, int*, int*), (override));
    MOCK_METHOD(int, SetGpioNvramData, (int, int), (override));
    MOCK_METHOD(int, GetFunctionSupport, (int, bool*), (override));
    MOCK_METHOD(int, GetGpioPinType, (int*), (override));
    MOCK_METHOD(int, GPIOGetDirection, (unsigned int, unsigned int, unsigned int*), (override));
    MOCK_METHOD(int, GPIOSetDirection, (unsigned int, unsigned int, unsigned int), (override));
    MOCK_METHOD(int, GPIOSetLevel, (unsigned int, unsigned int, unsigned int), (override));
    MOCK_METHOD(int, GetFanControlCapability, (int*, int*, int*, int*), (override));
    MOCK_METHOD(int, GetFanControlFanMode, (int*), (override));
    MOCK_METHOD(int, GetFanControlFanSupport, (unsigned int, bool*), (override));
    MOCK_METHOD(int, GetFanControlFanDataByFanStep, (unsigned int, unsigned int, unsigned int*, unsigned int*),
                (override));
    MOCK_METHOD(int, SetFanControlFanMode2Sio, (int), (override));
    MOCK_METHOD(int, SetFanControlData2SioByFanStep, (unsigned int, unsigned int, unsigned int*, unsigned int*),
                (override));
    MOCK_METHOD(int, GetDevicePowerSchedule, (int, int*, int*, int*, int*, int*, int*), (override));
    MOCK_METHOD(int, UpdateBootUpFullWeek, (), (override));

    // Stored settings the config reads answer with (result 1).
    void storeWatchdog(int switchOn, int delay, int reset, int clear) {
        // The values are captured by copy because the lambda runs long after this helper has
        // returned. Calling the helper again changes the answer, since GoogleMock picks the newest
        // matching ON_CALL.
        ON_CALL(*this, GetWdtConfigData).WillByDefault([=](int* s, int* d, int* r, int* c) {
            *s = switchOn;
            *d = delay;
            *r = reset;
            *c = clear;
            return 1;
        });
    }
    void storeGpio(int switchOn, int directions, int levels, int disable) {
        // Each output is written without a null check, so the caller has to pass all four
        // pointers.
        ON_CALL(*this, GetGpioConfigData).WillByDefault([=](int* s, int* d, int* l, int* x) {
            *s = switchOn;
            *d = directions;
            *l = levels;
            *x = disable;
            return 1;
        });
    }
    void fanCapability(int step) {
        // Just the step varies between tests; the other three outputs are fixed, and the result 1
        // reports success as in the stored settings above.
        ON_CALL(*this, GetFanControlCapability).WillByDefault([=](int* v, int* s, int* m, int* b) {
            *v = 1;
            *s = step;
            *m = 0x1A;
            *b = 0x3;
            return 1;
        });
    }
};

struct LogLine {
    bool error;
    std::string text;
    // Two lines are equal when both severity and text match, which lets tests compare whole
    // vectors of lines.
    bool operator==(const LogLine&) const = default;
};

class RecordingLog : public ControlLog {
public:
    // Both severities go into the same vector, so the order between debug and error lines is kept.
    void debugLine(const std::string& text) override { lines.push_back({false, text}); }
    void errorLine(const std::string& text) override { lines.push_back({true, text}); }
    // Drops the severity but keeps the order. The result is a copy, so lines logged later do not
    // appear in it.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    }
    // Matches the whole text at either severity; a mere part of a line is not found.
    bool has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
    std::vector<LogLine> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LogLine. Without it a failed comparison would not show lines in the readable form "Error text".
inline void PrintTo(const LogLine& l, std::ostream* os) { *os << (l.error ? "Error " : "Debug ") << l.text; }

}  // namespace boardctl::testing
