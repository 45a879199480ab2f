// TeskCHwIoManager: the identification check and the argument checks of
// every family. A call that passes the checks is seen reaching the adapter
// by the adapter's first log line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "manager/gpio_masks.h"
#include "manager_test_support.h"
#include "models/hw_tables.h"

namespace {

using boardmgr_test::ManagerBoard;

// One call of a check table: refused with `refused` and the adapter not
// reached, or (refused == 0) reaching the adapter, whose line is `line`.
struct Row {
    // Shown through SCOPED_TRACE when a row fails. The rows share the expectations in checkTable,
    // so without it a failure would not tell which row it belongs to.
    const char* what;
    // Takes the manager as a parameter rather than capturing it, so one table can run against a
    // fixture's manager or a local one. The rows are generic lambdas whose parameter m hides the
    // outer m inside the call.
    std::function<int(TeskCHwIoManager&)> call;
    // The exact return value of a refusal. The tables use two: -2 mostly for an id or kind the
    // board does not have, and -1 for a bad argument such as a missing pointer, a wrong count or a
    // value out of range.
    int refused;
    // Used in both directions. In an accepted row it is the text that must appear, often with
    // argument values to show they arrived unchanged. In a refused row it is usually just the
    // adapter call's name, which must not appear whatever the arguments.
    std::string line;
};
// Zero can serve as the marker because no row expects a refusal with the value 0. A refusal that
// returned 0 could not be written in these tables.
constexpr int kReaches = 0;

// Runs the rows in order on one board and one manager, so whatever an accepted row changes is
// still there for the rows after it. The checks are EXPECTs, so a failing row does not stop the
// later ones.
void checkTable(ManagerBoard& b, TeskCHwIoManager& m, const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Has to come before the call. In the power schedule table "set type 4" logs
        // SetDevicePowerSchedule, and the next row demands that this name is absent; with the old
        // log still there, that row would fail.
        b.clearLog();
        int result = row.call(m);
        bool reached = b.logged("CHwIoAdapter", row.line);
        // An accepted row is judged by the log alone. Its result is printed but not compared,
        // because the adapter or libboardio may still refuse a call that the manager let through,
        // as in the row for fan profile 2.
        if (row.refused == kReaches) {
            // Collects what the adapter did say, for the failure text only. It shows at once
            // whether the call never arrived or arrived with other arguments than the row expects.
            std::string seen;
            for (const auto& l : b.messagesOf("CHwIoAdapter")) seen += "\n  " + l;
            EXPECT_TRUE(reached) << "adapter line: " << row.line << "\nresult " << result << ", adapter said:" << seen;
        } else {
            // Both halves matter: the right code alone could also come from a refusal further
            // down, and the missing adapter line shows that the manager itself stopped the call.
            EXPECT_EQ(result, row.refused);
            EXPECT_FALSE(reached);
        }
    }
}

// Gives each test its own board of model 16 and its own manager, so neither hardware state nor
// changed arrays pass from one test to the next. The GPIO tests do not use it because they need
// boards of other models.
class ManagerChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The board is made before the manager that works on it, and TearDown takes them away in
        // the opposite order. Keep that order when adding set-up steps.
        b_ = std::make_unique<ManagerBoard>(16);
        b_->board().setVirtualSleep(true);
        m_ = std::make_unique<TeskCHwIoManager>();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown. If the
        // model is not recognised, the test therefore stops here instead of failing once for each
        // row.
        ASSERT_TRUE(m_->isModelSupported());
    }
    void TearDown() override {
        // The manager goes first so that its destructor still finds the board. Swapping the two
        // lines would leave it running without one.
        m_.reset();
        b_.reset();
    }
    ManagerBoard& b() { return *b_; }
    TeskCHwIoManager& m() { return *m_; }

    // Valid temperatures for eight steps; a call with a step count of 4 is concerned with the
    // first four. The rows that read or preset steps pass t_ and d_ as output arrays, so the
    // contents may differ afterwards. Rows that need the values written here belong before those.
    unsigned int t_[8] = {30, 40, 50, 60, 70, 80, 90, 100};
    // Valid duties that end on 255, the highest value accepted, so the eight-step row also covers
    // the upper edge.
    unsigned int d_[8] = {50, 100, 150, 200, 220, 230, 240, 255};
    // Output slots for the eight values of a fan curve. Their contents are not checked; the rows
    // need them as valid addresses.
    unsigned int o_[8] = {};
    // The bad value 256 sits in the fourth place, the last one that a four-step call uses. A check
    // that stopped one point early would let it through.
    unsigned int big_[8] = {50, 100, 150, 256, 0, 0, 0, 0};
    // The bad value sits in the eighth place, so the same array must be refused with a step count
    // of 8 and accepted with 4. This pins the check to the count given and not to the size of the
    // array.
    unsigned int lastBig_[8] = {30, 40, 50, 60, 70, 80, 90, 256};

private:
    std::unique_ptr<ManagerBoard> b_;
    std::unique_ptr<TeskCHwIoManager> m_;
};

// Tests both sides of the edges: temperature ids run from 1 to 21, and fan 7 and voltage 16 are
// the first ids too high. A bad id gives -2, while a list call with a missing buffer or length
// gives -1.
TEST_F(ManagerChecks, Sensors) {
    float f = 0;
    int i = 0;
    char ids[64], names[256];
    // Both lengths start at the real sizes of the arrays, so the list call that gets through at
    // the end does not claim more room than there is.
    unsigned int il = sizeof ids, nl = sizeof names;
    // The lambdas hold references to the locals above. That is sound because checkTable finishes
    // with the table before this function returns; a table kept for longer would need copies.
    checkTable(
        b(), m(),
        {
            {"temperature 0", [&](auto& m) { return m.HwmGetTemperature(0, &f); }, -2, "HwmGetTemperature"},
            {"temperature 22", [&](auto& m) { return m.HwmGetTemperature(22, &f); }, -2, "HwmGetTemperature"},
            {"temperature 1", [&](auto& m) { return m.HwmGetTemperature(1, &f); }, kReaches,
             "HwmGetTemperature(tmpType=1)"},
            {"temperature 21", [&](auto& m) { return m.HwmGetTemperature(21, &f); }, kReaches,
             "HwmGetTemperature(tmpType=21)"},
            {"fan 0", [&](auto& m) { return m.HwmGetFanSpeed(0, &i); }, -2, "HwmGetFanSpeed"},
            {"fan 7", [&](auto& m) { return m.HwmGetFanSpeed(7, &i); }, -2, "HwmGetFanSpeed"},
            {"fan 6", [&](auto& m) { return m.HwmGetFanSpeed(6, &i); }, kReaches, "HwmGetFanSpeed(fanType=6)"},
            {"voltage 0", [&](auto& m) { return m.HwmGetVoltage(0, &f); }, -2, "HwmGetVoltage"},
            {"voltage 16", [&](auto& m) { return m.HwmGetVoltage(16, &f); }, -2, "HwmGetVoltage"},
            {"voltage 15", [&](auto& m) { return m.HwmGetVoltage(15, &f); }, kReaches, "HwmGetVoltage(voltType=15)"},
            {"temperature list, no id buffer",
             [&](auto& m) { return m.HwmGetSupportedTemperatureGroup(nullptr, names, &il, &nl); }, -1,
             "HwmGetSupportedTemperatureGroup"},
            {"fan list, no name length",
             [&](auto& m) { return m.HwmGetSupportedFanSpeedGroup(ids, names, &il, nullptr); }, -1,
             "HwmGetSupportedFanSpeedGroup"},
            {"voltage list, no name buffer",
             [&](auto& m) { return m.HwmGetSupportedVoltageGroup(ids, nullptr, &il, &nl); }, -1,
             "HwmGetSupportedVoltageGroup"},
            {"voltage list, no id length",
             [&](auto& m) { return m.HwmGetSupportedVoltageGroup(ids, names, nullptr, &nl); }, -1,
             "HwmGetSupportedVoltageGroup"},
            {"temperature list", [&](auto& m) { return m.HwmGetSupportedTemperatureGroup(ids, names, &il, &nl); },
             kReaches, "HwmGetSupportedTemperatureGroup mCurrentModelType : 16"},
        });
}

// A refused sensor call must also overwrite the caller's variable, so that a caller who ignores
// the -2 sees 0 and not a stale reading. The GPIO calls behave the other way: they leave the
// output alone.
TEST_F(ManagerChecks, SensorIdsOutOfRangeZeroTheReading) {
    // Any value other than 0 will do as a start. It is set again before the voltage call because
    // the temperature call has just cleared it, and the second check would otherwise prove
    // nothing.
    float value = 12.5f;
    EXPECT_EQ(m().HwmGetTemperature(50, &value), -2);
    EXPECT_EQ(value, 0.0f);
    value = 12.5f;
    EXPECT_EQ(m().HwmGetVoltage(-1, &value), -2);
    EXPECT_EQ(value, 0.0f);
    int rpm = 1234;
    EXPECT_EQ(m().HwmGetFanSpeed(7, &rpm), -2);
    EXPECT_EQ(rpm, 0);
    // A marker like the ones above: it must be 0 after the call, since kind 8 is one past the last
    // valid kind and the refusal reports an empty string.
    unsigned int length = 99;
    char buffer[8];
    EXPECT_EQ(m().HwmBoardStrGetData(8, buffer, &length), -2);
    EXPECT_EQ(length, 0u);
}

// Has its own loop instead of checkTable because it also compares the manager's own message.
// Several rules share the result -1, and only the text tells which of them refused the call.
TEST_F(ManagerChecks, WatchdogStart) {
    b().placeSenderScript("exit 0");
    b().installCtrlUnit();
    struct Case {
        bool autoStart;
        // In the order in which WDogStart takes them after autoStart.
        int delay, clear, reset;
        const char* error;  // nullptr: reaches the adapter
    };
    // With automatic clear, the clear time may be at most the reset time minus 5: for 15 the limit
    // is 10, so 10 passes and 11 does not; for 6 it is 1, and for 5 it is 0, which leaves no valid
    // value. Clear 256 with reset 255 breaks two rules but must give the "invalid clearTime"
    // message, so the range is checked before the distance.
    const Case cases[] = {
        {true, 0, 10, 15, nullptr},
        {true, 0, 11, 15, "WDogStartAutoClearTimer clearTime should be equal to or smaller than resetTime-5."},
        {false, 0, 999, 15, nullptr},  // without automatic clear the clear time is not looked at
        {true, -1, 10, 15, "WDogStartAutoClearTimer invalid delayTime."},
        {false, 0, 0, 256, "WDogStart invalid resetTime"},
        {false, 0, 0, 0, "WDogStart invalid resetTime"},
        {true, 0, 0, 15, "WDogStartAutoClearTimer invalid clearTime"},
        {true, 0, 256, 255, "WDogStartAutoClearTimer invalid clearTime"},
        {true, 5, 250, 255, nullptr},
        {true, 0, 1, 5, "WDogStartAutoClearTimer clearTime should be equal to or smaller than resetTime-5."},
        {true, 0, 1, 6, nullptr},
    };
    for (const auto& c : cases) {
        // Rebuilds the adapter's line from the case, so an accepted call must arrive with its four
        // arguments unchanged and in order. The third case, for example, expects autoStart=false,
        // delayTime=0, clearTime=999, resetTime=15.
        const std::string line = std::string("WatchdogStart(autoStart=") + (c.autoStart ? "true" : "false") +
                                 ", delayTime=" + std::to_string(c.delay) + ", clearTime=" + std::to_string(c.clear) +
                                 ", resetTime=" + std::to_string(c.reset) + ")";
        // The expected line also names the case in failures, for refused cases too, where it is
        // never logged.
        SCOPED_TRACE(line);
        b().clearLog();
        int result = m().WDogStart(c.autoStart, c.delay, c.clear, c.reset);
        if (c.error) {
            EXPECT_EQ(result, -1);
            // Compares the whole list, not just one entry: the manager must log exactly one
            // message, so a call that breaks two rules may report only the first.
            EXPECT_EQ(b().messagesOf("TeskCHwIoManager"), std::vector<std::string>{c.error});
            EXPECT_FALSE(b().logged("CHwIoAdapter", "WatchdogStart"));
        } else {
            EXPECT_TRUE(b().logged("CHwIoAdapter", line));
            // An accepted start must leave no message from the manager; a warning added there
            // would fail this check.
            EXPECT_TRUE(b().messagesOf("TeskCHwIoManager").empty());
        }
    }
}

// Fans run from 0 to 4 and curve values up to 255. Step counts are 4 or 8, except when restoring
// steps: there 6 goes on to libboardio, and 260 is refused because cutting it to one byte would
// give 260 - 256 = 4, a valid count. Profile 257 is refused for the same reason, as it would
// become 1.
TEST_F(ManagerChecks, FanControl) {
    b().placeSenderScript("exit 0");  // successful changes tell boardctld
    // Plain output targets. The accepted capability row passes c twice, which does no harm here
    // since the values are not looked at.
    int mode = 0, a = 0, c = 0;
    bool flag = false;
    // A short name for the eight output slots, so that the curve calls below stay readable.
    auto* o = o_;
    // Rows that set steps come before the rows that read them, because the reading rows use t_ and
    // d_ as outputs. Keep that order when adding rows.
    checkTable(
        b(), m(),
        {
            {"mode, no output", [&](auto& m) { return m.GetFanControlFanMode(nullptr); }, -1, "GetFanControlFanMode"},
            {"mode", [&](auto& m) { return m.GetFanControlFanMode(&mode); }, kReaches, "GetFanControlFanMode"},
            {"set mode 5", [&](auto& m) { return m.SetFanControlFanMode(5); }, -1, "SetFanControlFanMode"},
            {"set mode -1", [&](auto& m) { return m.SetFanControlFanMode(-1); }, -1, "SetFanControlFanMode"},
            {"set mode 4", [&](auto& m) { return m.SetFanControlFanMode(4); }, kReaches,
             "SetFanControlFanMode(mode=4)"},
            {"restore mode 5", [&](auto& m) { return m.SetFanControlFanMode2Sio(5); }, -1, "SetFanControlFanMode2Sio"},
            {"restore mode 0", [&](auto& m) { return m.SetFanControlFanMode2Sio(0); }, kReaches,
             "SetFanControlFanMode2Sio(mode=0)"},
            {"support, no output", [&](auto& m) { return m.GetFanControlFanSupport(0, nullptr); }, -1,
             "GetFanControlFanSupport"},
            {"support fan 5", [&](auto& m) { return m.GetFanControlFanSupport(5, &flag); }, -1,
             "GetFanControlFanSupport"},
            {"support fan 4", [&](auto& m) { return m.GetFanControlFanSupport(4, &flag); }, kReaches,
             "GetFanControlFanSupport(fanId=4)"},
            {"normal mode", [&](auto& m) { return m.SetFanControlNormalMode(); }, kReaches, "SetFanControlNormalMode"},
            {"profile -1", [&](auto& m) { return m.SetFanControlFanModeWithNsmf(-1); }, -1,
             "SetFanControlFanModeWithNsmf"},
            {"profile 5", [&](auto& m) { return m.SetFanControlFanModeWithNsmf(5); }, -1,
             "SetFanControlFanModeWithNsmf"},
            {"profile 2 (the adapter's to refuse)", [&](auto& m) { return m.SetFanControlFanModeWithNsmf(2); },
             kReaches, "SetFanControlFanModeWithNsmf(fanModeId=2)"},
            {"manual curve fan 5", [&](auto& m) { return m.SetFanControlManualModeByFan(5, 1, 2, 3, 4, 5, 6, 7, 8); },
             -1, "SetFanControlManualModeByFan"},
            {"manual curve temperature 256",
             [&](auto& m) { return m.SetFanControlManualModeByFan(0, 256, 2, 3, 4, 5, 6, 7, 8); }, -1,
             "SetFanControlManualModeByFan"},
            {"manual curve duty 256",
             [&](auto& m) { return m.SetFanControlManualModeByFan(0, 1, 2, 3, 4, 5, 6, 7, 256); }, -1,
             "SetFanControlManualModeByFan"},
            {"manual curve", [&](auto& m) { return m.SetFanControlManualModeByFan(4, 1, 2, 3, 255, 5, 6, 7, 255); },
             kReaches, "SetFanControlManualModeByFan"},
            {"manual steps 6", [&](auto& m) { return m.SetFanControlManualByFanStep(0, 6, t_, d_); }, -1,
             "SetFanControlManualByFanStep"},
            {"manual steps fan 5", [&](auto& m) { return m.SetFanControlManualByFanStep(5, 4, t_, d_); }, -1,
             "SetFanControlManualByFanStep"},
            {"manual steps no duties", [&](auto& m) { return m.SetFanControlManualByFanStep(0, 4, t_, nullptr); }, -1,
             "SetFanControlManualByFanStep"},
            {"manual steps, duty 256 (would be cut to 0: the fan stops)",
             [&](auto& m) { return m.SetFanControlManualByFanStep(0, 4, t_, big_); }, -1,
             "SetFanControlManualByFanStep"},
            {"manual steps, eighth temperature 256",
             [&](auto& m) { return m.SetFanControlManualByFanStep(0, 8, lastBig_, d_); }, -1,
             "SetFanControlManualByFanStep"},
            {"manual steps 4, points past the fourth not looked at",
             [&](auto& m) { return m.SetFanControlManualByFanStep(0, 4, lastBig_, d_); }, kReaches,
             "SetFanControlManualByFanStep: FanId  = 0, StepCount = 4"},
            {"manual steps 8", [&](auto& m) { return m.SetFanControlManualByFanStep(0, 8, t_, d_); }, kReaches,
             "SetFanControlManualByFanStep: FanId  = 0, StepCount = 8"},
            {"restore curve duty 256",
             [&](auto& m) { return m.SetFanControlData2SioByFan(0, 1, 2, 3, 4, 256, 6, 7, 8); }, -1,
             "SetFanControlData2SioByFan"},
            {"restore curve", [&](auto& m) { return m.SetFanControlData2SioByFan(1, 1, 2, 3, 4, 5, 6, 7, 8); },
             kReaches, "SetFanControlData2SioByFan"},
            {"restore steps fan 5", [&](auto& m) { return m.SetFanControlData2SioByFanStep(5, 4, t_, d_); }, -1,
             "SetFanControlData2SioByFanStep"},
            {"restore steps 6 (libboardio's to refuse)",
             [&](auto& m) { return m.SetFanControlData2SioByFanStep(0, 6, t_, d_); }, kReaches,
             "SetFanControlData2SioByFanStep"},
            {"restore steps 260 (would be cut to 4)",
             [&](auto& m) { return m.SetFanControlData2SioByFanStep(0, 260, t_, d_); }, -1,
             "SetFanControlData2SioByFanStep"},
            {"restore steps, duty 256", [&](auto& m) { return m.SetFanControlData2SioByFanStep(0, 4, t_, big_); }, -1,
             "SetFanControlData2SioByFanStep"},
            {"restore steps, no temperatures",
             [&](auto& m) { return m.SetFanControlData2SioByFanStep(0, 4, nullptr, d_); }, -1,
             "SetFanControlData2SioByFanStep"},
            {"read curve fan 5",
             [&](auto& m) {
                 // Every output is given, so the fan number 5 is the only reason left for the
                 // refusal.
                 return m.GetFanControlFanDataByFan(5, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]);
             },
             -1, "GetFanControlFanDataByFan"},
            {"read curve, one output missing",
             [&](auto& m) {
                 // Fan 0 is valid and the seventh of eight outputs is missing, which shows that
                 // the pointers near the end are checked too, not just the first.
                 return m.GetFanControlFanDataByFan(0, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], nullptr, &o[7]);
             },
             -1, "GetFanControlFanDataByFan"},
            {"read curve",
             [&](auto& m) {
                 // Fan 4 is the highest valid number; together with the row for fan 5 it fixes the
                 // upper edge.
                 return m.GetFanControlFanDataByFan(4, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]);
             },
             kReaches, "GetFanControlFanDataByFan(FanId=4)"},
            {"read steps 5", [&](auto& m) { return m.GetFanControlFanDataByFanStep(0, 5, t_, d_); }, -1,
             "GetFanControlFanDataByFanStep"},
            {"read steps no temperatures", [&](auto& m) { return m.GetFanControlFanDataByFanStep(0, 4, nullptr, d_); },
             -1, "GetFanControlFanDataByFanStep"},
            {"read steps", [&](auto& m) { return m.GetFanControlFanDataByFanStep(2, 4, t_, d_); }, kReaches,
             "GetFanControlFanDataByFanStep: FanId = 2, StepCount = 4"},
            {"preset curve, first output missing",
             [&](auto& m) {
                 // The counterpart of the curve row with the seventh output missing: here it is
                 // the first one, and the rest are valid.
                 return m.GetFanControlNsmfDataByFan(0, nullptr, &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]);
             },
             -1, "GetFanControlNsmfDataByFan"},
            {"preset curve",
             [&](auto& m) {
                 return m.GetFanControlNsmfDataByFan(3, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]);
             },
             kReaches, "GetFanControlNsmfDataByFan(FanId=3)"},
            {"preset steps fan 5", [&](auto& m) { return m.GetFanControlNsmfDataByFanStep(5, 1, 4, t_, d_); }, -1,
             "GetFanControlNsmfDataByFanStep"},
            {"preset steps 7", [&](auto& m) { return m.GetFanControlNsmfDataByFanStep(0, 1, 7, t_, d_); }, -1,
             "GetFanControlNsmfDataByFanStep"},
            {"preset steps, profile 257 (would be cut to 1)",
             [&](auto& m) { return m.GetFanControlNsmfDataByFanStep(0, 257, 8, t_, d_); }, -1,
             "GetFanControlNsmfDataByFanStep"},
            {"preset steps, profile 9 (the adapter's to check)",
             [&](auto& m) { return m.GetFanControlNsmfDataByFanStep(0, 9, 8, t_, d_); }, kReaches,
             "GetFanControlNsmfDataByFanStep(), FanId=0, ModeId=9, StepCount=8"},
            {"capability, no version", [&](auto& m) { return m.GetFanControlCapability(nullptr, &mode, &a, &c); }, -1,
             "GetFanControlCapability"},
            {"capability, no steps", [&](auto& m) { return m.GetFanControlCapability(&mode, nullptr, &a, &c); }, -1,
             "GetFanControlCapability"},
            {"capability, no manual bitmap", [&](auto& m) { return m.GetFanControlCapability(&mode, &a, &c, nullptr); },
             -1, "GetFanControlCapability"},
            {"capability", [&](auto& m) { return m.GetFanControlCapability(&mode, &a, &c, &c); }, kReaches,
             "GetFanControlCapability()"},
        });
}

// The arguments are type, frequency, date, day of week, hour, minute, second and a flag. The
// frequency decides what is checked: 3 needs a day from 1 to 7, 4 needs a date from 1 to 31, and 0
// switches the schedule off, so that even hour 99 and minute -3 pass. Date 0 and day 0 are
// accepted with frequency 2, which uses neither.
TEST_F(ManagerChecks, PowerSchedule) {
    // Fourteen slots because the weekly call returns an hour and a minute for each of seven days.
    // The single schedule uses the first six.
    int v[14] = {};
    bool on = false;
    checkTable(
        b(), m(),
        {
            {"get type 0",
             [&](auto& m) { return m.GetDevicePowerSchedule(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]); }, -1,
             "GetDevicePowerSchedule"},
            {"get type 5",
             [&](auto& m) { return m.GetDevicePowerSchedule(5, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]); }, -1,
             "GetDevicePowerSchedule"},
            {"get type 1",
             [&](auto& m) { return m.GetDevicePowerSchedule(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]); }, kReaches,
             "GetDevicePowerSchedule(type=1)"},
            {"set type 0", [&](auto& m) { return m.SetDevicePowerSchedule(0, 1, 1, 1, 8, 0, 0, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set type 4", [&](auto& m) { return m.SetDevicePowerSchedule(4, 2, 0, 0, 8, 30, 0, true); }, kReaches,
             "SetDevicePowerSchedule(type=4, freq=2, date=0, dow=0, hour=8, minute=30, second=0)"},
            {"set second 2147483647",
             [&](auto& m) { return m.SetDevicePowerSchedule(2, 2, 0, 0, 23, 59, 2147483647, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set second 60", [&](auto& m) { return m.SetDevicePowerSchedule(2, 1, 0, 0, 23, 59, 60, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set minute 60", [&](auto& m) { return m.SetDevicePowerSchedule(3, 2, 0, 0, 7, 60, 0, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set hour 24", [&](auto& m) { return m.SetDevicePowerSchedule(1, 2, 0, 0, 24, 0, 0, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set hour -1", [&](auto& m) { return m.SetDevicePowerSchedule(2, 2, 0, 0, -1, 0, 0, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set mode 5", [&](auto& m) { return m.SetDevicePowerSchedule(2, 5, 0, 0, 8, 0, 0, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set weekly on day 8", [&](auto& m) { return m.SetDevicePowerSchedule(2, 3, 0, 8, 8, 0, 0, false); }, -1,
             "SetDevicePowerSchedule"},
            {"set weekly on day 7 (Sunday)",
             [&](auto& m) { return m.SetDevicePowerSchedule(2, 3, 0, 7, 8, 0, 0, false); }, kReaches,
             "SetDevicePowerSchedule(type=2, freq=3, date=0, dow=7"},
            {"set monthly on the 32nd", [&](auto& m) { return m.SetDevicePowerSchedule(2, 4, 32, 0, 8, 0, 0, false); },
             -1, "SetDevicePowerSchedule"},
            {"set monthly on the 0th", [&](auto& m) { return m.SetDevicePowerSchedule(2, 4, 0, 0, 8, 0, 0, false); },
             -1, "SetDevicePowerSchedule"},
            {"set monthly on the 31st",
             [&](auto& m) { return m.SetDevicePowerSchedule(2, 4, 31, 0, 23, 59, 59, false); }, kReaches,
             "SetDevicePowerSchedule(type=2, freq=4, date=31, dow=0, hour=23, minute=59, second=59)"},
            {"set disabled, the unused times not looked at",
             [&](auto& m) { return m.SetDevicePowerSchedule(2, 0, -7, 99, 99, -3, 1000, false); }, kReaches,
             "SetDevicePowerSchedule(type=2, freq=0"},
            {"get week type 0",
             [&](auto& m) {
                 // The outputs are all valid, so type 0 alone causes the refusal; valid types run
                 // from 1 to 4.
                 return m.GetDevicePowerScheduleFullWeek(0, &on, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                                         &v[8], &v[9], &v[10], &v[11], &v[12], &v[13]);
             },
             -1, "GetDevicePowerScheduleFullWeek"},
            {"get week type 4",
             [&](auto& m) {
                 return m.GetDevicePowerScheduleFullWeek(4, &on, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                                         &v[8], &v[9], &v[10], &v[11], &v[12], &v[13]);
             },
             kReaches, "GetDevicePowerScheduleFullWeek(type=4)"},
            {"set week type 5",
             [&](auto& m) {
                 // The times are hour and minute pairs starting with Monday: five days at 8:00,
                 // then Saturday and Sunday off as -1, -1. The next row passes the same times with
                 // type 1 and gets through, so type 5 is what is refused here.
                 return m.SetDevicePowerScheduleFullWeek(5, true, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, -1, -1, -1, -1, false);
             },
             -1, "SetDevicePowerScheduleFullWeek"},
            {"set week type 1",
             [&](auto& m) {
                 return m.SetDevicePowerScheduleFullWeek(1, true, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, -1, -1, -1, -1, false);
             },
             kReaches, "SetDevicePowerScheduleFullWeek(type=1, SwitchOn=1, MonHr=8"},
            {"set week, Tuesday at 24:00",
             [&](auto& m) {
                 // The second pair is Tuesday. The last valid hour is 23, so midnight at the end
                 // of a day cannot be given as 24:00.
                 return m.SetDevicePowerScheduleFullWeek(2, true, 8, 0, 24, 0, 8, 0, 8, 0, 8, 0, -1, -1, -1, -1, false);
             },
             -1, "SetDevicePowerScheduleFullWeek"},
            {"set week, Sunday at 7:60",
             [&](auto& m) {
                 // The bad minute is in the last pair, so the check has to run through the whole
                 // week. The switch is false here, which shows that the times are checked even
                 // when the schedule is turned off, unlike frequency 0 of the single schedule.
                 return m.SetDevicePowerScheduleFullWeek(2, false, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, -1, -1, 7, 60, false);
             },
             -1, "SetDevicePowerScheduleFullWeek"},
            {"set week, Monday at -5:00",
             [&](auto& m) {
                 // Only -1 stands for a day off. Other negative hours are errors, so a check for
                 // "less than 0" must not be used to skip a day.
                 return m.SetDevicePowerScheduleFullWeek(2, true, -5, 0, 8, 0, 8, 0, 8, 0, 8, 0, -1, -1, -1, -1, false);
             },
             -1, "SetDevicePowerScheduleFullWeek"},
            {"set week, days off by either -1",
             [&](auto& m) {
                 // One -1 in either half takes the day off and the other half is then not looked
                 // at: Tuesday is -1:75 and Wednesday is 99:-1. Monday at 0:00 and Thursday at
                 // 23:59 are the two ends of the valid range.
                 return m.SetDevicePowerScheduleFullWeek(2, true, 0, 0, -1, 75, 99, -1, 23, 59, 8, 0, -1, -1, -1, -1,
                                                         false);
             },
             kReaches, "SetDevicePowerScheduleFullWeek(type=2, SwitchOn=1, MonHr=0"},
            {"boot-up update", [&](auto& m) { return m.UpdateBootUpFullWeek(); }, kReaches, "UpdateBootUpFullWeek"},
        });
}

// Switches run from 0 to 9, so a group is ten bits and its highest value is 1023 (2 to the power
// of 10, minus 1). Refresh times run from 0 to 10000 ms. Setting group 1024 is refused here, but
// refreshing group 1024 is passed on: the manager checks only the time there.
TEST_F(ManagerChecks, UsbPower) {
    bool on = false;
    char names[64];
    checkTable(
        b(), m(),
        {
            {"status -1", [&](auto& m) { return m.GetUsbPowerStatusBySingle(-1, &on); }, -1,
             "GetUsbPowerStatusBySingle"},
            {"status 10", [&](auto& m) { return m.GetUsbPowerStatusBySingle(10, &on); }, -1,
             "GetUsbPowerStatusBySingle"},
            {"status 9", [&](auto& m) { return m.GetUsbPowerStatusBySingle(9, &on); }, kReaches,
             "GetUsbPowerStatusBySingle(switch=9)"},
            {"set 10", [&](auto& m) { return m.SetUsbPowerBySingle(10, true); }, -1, "SetUsbPowerBySingle"},
            {"set 0", [&](auto& m) { return m.SetUsbPowerBySingle(0, true); }, kReaches,
             "SetUsbPowerBySingle(switch=0, enable)"},
            {"set group 1024", [&](auto& m) { return m.SetUsbPowerByGroup(1024); }, -1, "SetUsbPowerByGroup"},
            {"set group 1023", [&](auto& m) { return m.SetUsbPowerByGroup(1023); }, kReaches,
             "SetUsbPowerByGroup(switchByte=1023)"},
            {"refresh 10", [&](auto& m) { return m.RefreshUsbPowerBySingle(10, 100); }, -1, "RefreshUsbPowerBySingle"},
            {"refresh -1", [&](auto& m) { return m.RefreshUsbPowerBySingle(-1, 100); }, -1, "RefreshUsbPowerBySingle"},
            {"refresh 3", [&](auto& m) { return m.RefreshUsbPowerBySingle(3, 100); }, kReaches,
             "RefreshUsbPowerBySingle(switch=3)"},
            {"refresh for 10001 ms", [&](auto& m) { return m.RefreshUsbPowerBySingle(3, 10001); }, -1,
             "RefreshUsbPowerBySingle"},
            {"refresh for -1 ms", [&](auto& m) { return m.RefreshUsbPowerBySingle(3, -1); }, -1,
             "RefreshUsbPowerBySingle"},
            {"refresh for 10000 ms", [&](auto& m) { return m.RefreshUsbPowerBySingle(3, 10000); }, kReaches,
             "RefreshUsbPowerBySingle(switch=3)"},
            {"refresh group for 10001 ms", [&](auto& m) { return m.RefreshUsbPowerByGroup(0x3, 10001); }, -1,
             "RefreshUsbPowerByGroup"},
            {"refresh group for -2147483648 ms",
             [&](auto& m) { return m.RefreshUsbPowerByGroup(0x3, -2147483647 - 1); }, -1, "RefreshUsbPowerByGroup"},
            {"refresh group for 0 ms", [&](auto& m) { return m.RefreshUsbPowerByGroup(0x3, 0); }, kReaches,
             "RefreshUsbPowerByGroup(switchByte=3)"},
            {"refresh group 1024 (the adapter's to refuse)",
             [&](auto& m) { return m.RefreshUsbPowerByGroup(1024, 100); }, kReaches,
             "RefreshUsbPowerByGroup(switchByte=1024)"},
            {"ports of 10", [&](auto& m) { return m.GetUsbPowerAvailableUsbPort(10, names, 64); }, -1,
             "GetUsbPowerAvailableUsbPort"},
            {"ports of 0", [&](auto& m) { return m.GetUsbPowerAvailableUsbPort(0, names, 64); }, kReaches,
             "GetUsbPowerAvailableUsbPort"},
        });
}

TEST_F(ManagerChecks, BoardStrings) {
    char buffer[64];
    // A refused kind sets the length to 0, and the refused rows come first, so kind 1 is called
    // with a length of 0. That is enough here because the table asks only whether the call reaches
    // the adapter. A row that checked the string would have to set the length again.
    unsigned int length = sizeof buffer;
    checkTable(
        b(), m(),
        {
            {"kind 0", [&](auto& m) { return m.HwmBoardStrGetData(0, buffer, &length); }, -2, "HwmBoardStrGetData"},
            {"kind 8", [&](auto& m) { return m.HwmBoardStrGetData(8, buffer, &length); }, -2, "HwmBoardStrGetData"},
            {"kind 1", [&](auto& m) { return m.HwmBoardStrGetData(1, buffer, &length); }, kReaches,
             "HwmBoardStrGetData(strType=1)"},
            {"kind 7", [&](auto& m) { return m.HwmBoardStrGetData(7, buffer, &length); }, kReaches,
             "HwmBoardStrGetData(strType=7)"},
        });
}

// I2C goes straight to libboardio, whose first line shows a call reached it.
TEST_F(ManagerChecks, I2cCountsAndCommandWidths) {
    constexpr unsigned int kMax = TeskCHwIoManager::I2C_MAX_TRANSFER;
    static_assert(kMax > 2017, "the bridge's largest read must pass");
    // Sized for the largest count in the table apart from 0xFFFFFFFF, so that a call let through
    // by mistake would still stay inside the buffers and show up as a failed check, not as a
    // crash.
    std::vector<unsigned char> w(kMax + 2, 0x10), r(kMax + 2, 0);
    struct Case {
        const char* what;
        std::function<int(TeskCHwIoManager&)> call;
        // A flag is enough, since each refusal in this test gives -1.
        bool refused;
    };
    // In I2CAccess the read count is one more than the bytes to read: a count of 1 reads nothing
    // and needs no buffer, a count of 2 does, and the highest accepted count is therefore kMax +
    // 1. I2CAccessRaw counts plain bytes, so kMax passes and kMax + 1 does not. Its null pointers
    // are accepted as long as the matching count is 0.
    const Case cases[] = {
        {"command width 0", [&](auto& m) { return m.I2CAccess(0, 0x50, 2, w.data(), 0, 3, r.data()); }, true},
        {"command width 3", [&](auto& m) { return m.I2CAccess(0, 0x50, 4, w.data(), 3, 3, r.data()); }, true},
        {"read count 0xFFFFFFFF", [&](auto& m) { return m.I2CAccess(0, 0x50, 2, w.data(), 1, 0xFFFFFFFF, r.data()); },
         true},
        {"read count one past the limit",
         [&](auto& m) { return m.I2CAccess(0, 0x50, 2, w.data(), 1, kMax + 2, r.data()); }, true},
        {"write count one past the limit",
         [&](auto& m) { return m.I2CAccess(0, 0x50, kMax + 2, w.data(), 2, 0, r.data()); }, true},
        {"no read buffer for bytes to read", [&](auto& m) { return m.I2CAccess(0, 0x50, 2, w.data(), 1, 2, nullptr); },
         true},
        {"read count at the limit", [&](auto& m) { return m.I2CAccess(0, 0x50, 2, w.data(), 1, kMax + 1, r.data()); },
         false},
        {"write count at the limit, two command bytes",
         [&](auto& m) { return m.I2CAccess(0, 0x50, kMax + 1, w.data(), 2, 0, r.data()); }, false},
        {"nothing to read needs no buffer", [&](auto& m) { return m.I2CAccess(0, 0x50, 2, w.data(), 1, 1, nullptr); },
         false},
        {"raw read one past the limit",
         [&](auto& m) { return m.I2CAccessRaw(0, 0x50, 1, w.data(), kMax + 1, r.data()); }, true},
        {"raw write one past the limit",
         [&](auto& m) { return m.I2CAccessRaw(0, 0x50, kMax + 1, w.data(), 0, r.data()); }, true},
        {"raw write without bytes", [&](auto& m) { return m.I2CAccessRaw(0, 0x50, 1, nullptr, 0, r.data()); }, true},
        {"raw at the limit", [&](auto& m) { return m.I2CAccessRaw(0, 0x50, kMax, w.data(), kMax, r.data()); }, false},
        {"raw, nothing either way", [&](auto& m) { return m.I2CAccessRaw(0, 0x50, 0, nullptr, 0, nullptr); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The accepted cases log the same text that the refused ones must not show, so the log has
        // to be empty before each call.
        b().clearLog();
        int result = c.call(m());
        const bool reached = b().logged("IO/I2C", "I2cAccess");
        if (c.refused) {
            EXPECT_EQ(result, -1);
            EXPECT_FALSE(reached);
        } else {
            // The result is left unchecked, because what the transfer itself returns is not the
            // subject here.
            EXPECT_TRUE(reached);
        }
    }
}

// Separates two failures of the id check: an id that the board lacks gives -2, and any other
// failure gives 0. In neither case may the adapter be reached or the caller's variable change.
TEST(ManagerGpio, IdsTheBoardLacksAreRefused) {
    ManagerBoard b(36);  // default pin type, eight Super I/O pins
    // Declared after the board and therefore destroyed before it, the same order that the fixture
    // keeps by hand.
    TeskCHwIoManager m;
    // A marker that the refused calls must leave alone. It is checked after the first table and
    // again at the end, so no accepted call may write to it.
    unsigned int v = 77;
    // The query row looks for GPIOGetGpioIdCaps because the adapter's function has a different
    // name from the manager's GPIOQueryId. Looking for the manager's name would make the row pass
    // without testing anything.
    checkTable(b, m,
               {
                   // A DIO id on a board of the default pin type.
                   {"level of 48", [&](auto& m) { return m.GPIOGetLevel(48, &v); }, -2, "GPIOGetLevel"},
                   {"direction of 64", [&](auto& m) { return m.GPIOSetDirection(64, 1, 1); }, -2, "GPIOSetDirection"},
                   // An id outside the model's id table.
                   {"level of 30", [&](auto& m) { return m.GPIOSetLevel(30, 1); }, -2, "GPIOSetLevel"},
                   {"query 30", [&](auto& m) { return m.GPIOQueryId(30, &v, &v); }, -2, "GPIOGetGpioIdCaps"},
               });
    EXPECT_EQ(v, 77u);
    // Pins are the board's once their sysfs nodes are exported.
    ASSERT_EQ(::GPIOnExport(1), 1);
    // The accepted calls get a variable of their own, so that v still holds 77 for the last check.
    unsigned int read = 0;
    // The adapter logs ids and masks in decimal: 0x10000 appears as 65536 and 0xff as 255.
    checkTable(b, m,
               {
                   // A single pin gets the mask 1.
                   {"direction of 5", [&](auto& m) { return m.GPIOGetDirection(5, &read); }, kReaches,
                    "GPIOGetDirection(Id=5, BitMask=1, Model=36"},
                   // The caller's own mask goes through unchanged.
                   {"level of the bank", [&](auto& m) { return m.GPIOGetLevel(0x10000, 0xff, &read); }, kReaches,
                    "GPIOGetLevel(Id=65536, bitmask=255)"},
               });
    // Any other failure of the id check (here: libboardio without its
    // controller) gives 0 and the pin is left alone.
    ::UninitTeskIoLib();
    // The row before has logged GPIOGetLevel, which the check on the absent line below would
    // otherwise find.
    b.clearLog();
    // Pin 5 passed the id check a moment ago in the table above, so the 0 comes from the closed
    // library and not from the id.
    EXPECT_EQ(m.GPIOGetLevel(5, &v), 0);
    EXPECT_EQ(m.GPIOSetDirection(5, 1), 0);
    EXPECT_EQ(v, 77u);
    EXPECT_FALSE(b.logged("CHwIoAdapter", "GPIOGetLevel("));
    EXPECT_FALSE(b.logged("CHwIoAdapter", "GPIOSetDirection("));
}

// Calls on the whole bank without a mask, so the manager has to derive one. The outcomes match
// those of pin type 1 in DerivedMaskTable: direction cannot be set, levels are set with mask 15
// and read with 255. That test covers the derivation alone; this one shows that the result is what
// reaches the adapter.
TEST(ManagerGpio, DioBoardBankMasks) {
    ManagerBoard b(14);  // GPIO_PIN_TYPE_DIO
    TeskCHwIoManager m;
    // Starts at a value that is not the expected type, so the check below passes only if the call
    // has filled it in.
    int pinType = -1;
    ASSERT_EQ(m.GetGpioPinType(&pinType), 1);
    // Fatal, because the masks expected below hold only for this pin type.
    ASSERT_EQ(pinType, m.GPIO_PIN_TYPE_DIO);
    unsigned int levels = 0;
    checkTable(
        b, m,
        {
            {"bank direction", [&](auto& m) { return m.GPIOSetDirection(0x10000, 0x3); }, -2, "GPIOSetDirection"},
            {"bank level", [&](auto& m) { return m.GPIOSetLevel(0x10000, 0x5); }, kReaches,
             "GPIOSetLevel(Id=65536, BitMask=15, Level=5"},
            {"bank level read", [&](auto& m) { return m.GPIOGetLevel(0x10000, &levels); }, kReaches,
             "GPIOGetLevel(Id=65536, bitmask=255)"},
            {"bank direction read", [&](auto& m) { return m.GPIOGetDirection(0x10000, &levels); }, kReaches,
             "GPIOGetDirection(Id=65536, BitMask=255"},
        });
}

TEST(ManagerGpio, QueryIdGivesTheIdsCapabilities) {
    ManagerBoard b(36);
    TeskCHwIoManager m;
    // The start values differ from the 0 that wantIn and wantOut begin with, so outputs that were
    // never written do not pass as equal by accident.
    unsigned int inputs = 0xdead, outputs = 0xdead;
    ASSERT_EQ(m.GPIOQueryId(0x10000, &inputs, &outputs), 1);
    unsigned int wantIn = 0, wantOut = 0;
    // The expected capabilities are taken from the model table and not written out here, so the
    // test follows changes to the table and checks only that the manager passes them on.
    ASSERT_EQ(models::gpioSupportCaps(36, 0, -1, 0x10000, &wantIn, &wantOut), 1);
    EXPECT_EQ(inputs, wantIn);
    EXPECT_EQ(outputs, wantOut);
}

// Calls the mask function directly, without a board or manager, so it can also cover combinations
// that no board in these tests has, such as an unknown pin type.
TEST(GpioMasks, DerivedMaskTable) {
    using gpio_masks::Use;
    struct Case {
        Use use;
        unsigned int id;
        // extIo is 1 for present, 0 for absent and -1 for unknown. It widens the bank of pin type
        // 0 from 0xff to 0xffffff, that is from 8 to 24 pins.
        int pinType, extIo;
        bool accepted;
        // Compared only for accepted cases; the 0 in refused ones is a filler.
        unsigned int mask;
    };
    // A single pin gets the mask 1, even id 23 with extIo 0: whether the board has the pin is not
    // decided here. Types 1 and 2 refuse to set the direction of the bank, and they set levels on
    // half the bits they read: 0xf of 0xff, and 0xff of 0xffff. An id that is no pin, such as 24,
    // and an unknown type are accepted with mask 0, so a caller must not take acceptance to mean
    // that there is something to act on.
    const Case cases[] = {
        {Use::Get, 5, 0, -1, true, 1},
        {Use::SetLevel, 23, 0, 0, true, 1},
        {Use::SetDirection, 48, 1, 0, true, 1},
        {Use::Get, 71, 2, 0, true, 1},
        {Use::Get, 24, 0, 1, true, 0},               // not a pin id
        {Use::Get, 0x10000, 0, -1, true, 0xffffff},  // unknown counts as present
        {Use::SetDirection, 0x10000, 0, 1, true, 0xffffff},
        {Use::SetLevel, 0x10000, 0, 0, true, 0xff},
        {Use::Get, 0x10000, 1, 0, true, 0xff},
        {Use::SetDirection, 0x10000, 1, 0, false, 0},
        {Use::SetLevel, 0x10000, 1, 0, true, 0xf},
        {Use::Get, 0x10000, 2, 0, true, 0xffff},
        {Use::SetDirection, 0x10000, 2, 0, false, 0},
        {Use::SetLevel, 0x10000, 2, 0, true, 0xff},
        {Use::Get, 0x10000, 3, 0, true, 0},  // unknown pin type
    };
    for (const auto& c : cases) {
        // Set afresh for each case to a value that is not in the table, so an accepted call that
        // fails to write its mask is noticed.
        unsigned int mask = 0xdead;
        EXPECT_EQ(gpio_masks::derivedMask(c.use, c.id, c.pinType, c.extIo, &mask), c.accepted)
            << c.id << " pin type " << c.pinType;
        // What a refused call leaves in the mask is not part of the contract, so it is not
        // compared.
        if (c.accepted) {
            EXPECT_EQ(mask, c.mask) << c.id << " pin type " << c.pinType;
        }
    }
}

}  // namespace
