// The task controller on a board of the test's own: duty conversions, what
// it reads at construction, and each request answered once.
#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaType>

#include "FanCtrlTaskController.h"
#include "fake_fan_board.h"

namespace {

using Curve = std::vector<TrigerPoint>;

// Every answer of the controller, in order.
struct Answers {
    // Each connected lambda appends one entry when its signal arrives, so comparing the whole log
    // proves both the order and that no second answer came. Results print as 1 or 0, as in "commit
    // 1 1".
    QStringList log;
    Curve lastCurve;
    std::vector<Curve> lastCurves;
    std::map<int, Curve> lastMap;
    bool lastResult = false;
    // Holds a fan index or a mode, depending on which signal came last. The mode-commit and
    // full-settings answers leave it alone, so after those it still shows an earlier answer.
    int lastInt = -99;

    // The lambdas capture this and are connected without a context object, so they run directly
    // inside the emit. The object must therefore stay in place, neither copied nor moved, while
    // the controller can still emit. It is attached after the controller is built, so nothing
    // emitted during construction is logged.
    explicit Answers(FanCtrlTaskController& c) {
        QObject::connect(&c, &FanCtrlTaskController::returnCommitSingleFanResult, [this](bool r, int fan) {
            log << QString("commit %1 %2").arg(r).arg(fan);
            lastResult = r;
            lastInt = fan;
        });
        QObject::connect(&c, &FanCtrlTaskController::returnCommitCurrentFanModeResult, [this](bool r) {
            log << QString("mode %1").arg(r);
            lastResult = r;
        });
        QObject::connect(&c, &FanCtrlTaskController::returnRetrievedSingleFanSetting, [this](bool r, int fan, Curve v) {
            log << QString("setting %1 %2").arg(r).arg(fan);
            lastResult = r;
            lastInt = fan;
            lastCurve = v;
        });
        // Carries no success flag, so lastResult keeps the value of the answer before it.
        QObject::connect(&c, &FanCtrlTaskController::returnCurrentFullFanSettings, [this](std::map<int, Curve> m) {
            log << "settings";
            lastMap = m;
        });
        QObject::connect(&c, &FanCtrlTaskController::returnSingleFanNsmf, [this](bool r, int fan, Curve v) {
            log << QString("nsmf %1 %2").arg(r).arg(fan);
            lastResult = r;
            lastInt = fan;
            lastCurve = v;
        });
        QObject::connect(&c, &FanCtrlTaskController::returnFullFanNsmf, [this](bool r, int mode, std::vector<Curve> v) {
            log << QString("fullnsmf %1 %2").arg(r).arg(mode);
            lastResult = r;
            lastInt = mode;
            lastCurves = v;
        });
        QObject::connect(&c, &FanCtrlTaskController::returnCurrentFanMode, [this](bool r, int mode) {
            log << QString("current %1 %2").arg(r).arg(mode);
            lastResult = r;
            lastInt = mode;
        });
    }
};

// Builds a curve as the controller reports it, with duty in percent. FakeFanBoard::curve takes
// duties on the 0..255 scale instead, so the two helpers are not interchangeable.
Curve points(std::initializer_list<std::pair<int, int>> l) {
    Curve c;
    for (auto [t, d] : l) c.push_back({t, d});
    return c;
}

// A five-mode board with fans 0 and 1: manual curves and three presets.
FakeFanBoard fiveModeBoard() {
    FakeFanBoard b;
    // The uneven duties exercise rounding: 200 of 255 is 78.4 percent and must show as 78.
    b.manual[0] = FakeFanBoard::curve(30, {0, 128, 200, 255});
    b.manual[1] = FakeFanBoard::curve(40, {26, 51, 102, 255});
    // Each preset starts at 20 plus its board mode, giving 21, 23 and 24, so the first temperature
    // of a curve tells which mode it was read from. The duties are exact percentages: 20, 40, 60
    // and 100.
    for (int mode : {1, 3, 4})
        for (int fan : {0, 1}) b.presets[mode][fan] = FakeFanBoard::curve(20 + mode, {51, 102, 153, 255});
    return b;
}

TEST(FanDuty, ConvertsBetweenBoardScaleAndPercent) {
    // Conversion goes to the nearest percent, not downwards: 127 is 49.8 percent and gives 50,
    // while 1 is 0.39 percent and gives 0.
    const std::pair<unsigned, int> toPercent[] = {{255, 100}, {128, 50}, {127, 50}, {1, 0}, {0, 0}};
    for (auto [board, percent] : toPercent) EXPECT_EQ(FanCtrlTaskController::FdrmpToPwm(board), percent) << board;
    // Halves round up on the way to the board: 50 percent is 127.5 and gives 128, 10 percent is
    // 25.5 and gives 26.
    const std::pair<unsigned, int> toBoard[] = {{100, 255}, {50, 128}, {1, 3}, {10, 26}, {0, 0}};
    for (auto [percent, board] : toBoard) EXPECT_EQ(FanCtrlTaskController::PwmToFdrmp(percent), board) << percent;
    // One percent spans 2.55 board steps, so a percentage survives the trip to the board and back.
    // The reverse does not hold: board duty 127 becomes 50 percent and then 128.
    for (unsigned p = 0; p <= 100; ++p)
        EXPECT_EQ(FanCtrlTaskController::FdrmpToPwm(FanCtrlTaskController::PwmToFdrmp(p)), int(p)) << p;
    // Nothing out of range is undefined.
    EXPECT_EQ(FanCtrlTaskController::PwmToFdrmp(0xFFFFFFFFu), INT_MAX);
}

TEST(FanModes, ConversionsAndNames) {
    // Indexed by controller mode, with the board mode as value. Modes 0 and 2 both give board mode
    // 1, and modes 1 and 6 both give 2, so the way back needs the mode version as well.
    const int apiMode[] = {1, 2, 1, 3, 4, 0, 2};
    for (int m = 0; m <= 6; ++m) EXPECT_EQ(FanCtrlData::getApiMode(m), apiMode[m]) << m;
    EXPECT_EQ(FanCtrlData::getApiMode(-1), -1);
    EXPECT_EQ(FanCtrlData::getApiMode(7), -1);
    // Indexed by board mode for version 1. Together with the table above, controller modes 2 to 6
    // come back unchanged, for example 5 to 0 to 5.
    const int v1[] = {5, 2, 6, 3, 4};
    for (int b = 0; b <= 4; ++b) EXPECT_EQ(FanCtrlData::getFanCtrlMode(1, b), v1[b]) << b;
    // Unknown pairs give 0, which is also a regular controller mode, so a caller can't tell the
    // two apart by the value. getApiMode answers -1 instead.
    EXPECT_EQ(FanCtrlData::getFanCtrlMode(1, 7), 0);
    EXPECT_EQ(FanCtrlData::getFanCtrlMode(0, 2), 1);
    EXPECT_EQ(FanCtrlData::getFanCtrlMode(0, 3), 0);
    EXPECT_EQ(FanCtrlData::getFanCtrlMode(2, 2), 0);
    // Maps a position in the preset list to a board mode. Board mode 2 holds manual curves and is
    // skipped, and position 3 has no preset.
    EXPECT_EQ(getApiFanModeId(0), 1);
    EXPECT_EQ(getApiFanModeId(1), 3);
    EXPECT_EQ(getApiFanModeId(2), 4);
    EXPECT_EQ(getApiFanModeId(3), -1);
    EXPECT_STREQ(FanCtrlModeStr[5], "Full Speed");
    EXPECT_STREQ(FanCtrlModeStr[6], "Manual");
}

TEST(FanCtrlData, KeepsMinusOneAndRefusesOutsideRows) {
    FanCtrlData d(4);
    int t = -5, u = -5;
    EXPECT_TRUE(d.setData(2, 40, 30));
    // A value of -1 means leave this column as it is: the temperature stays 40 while the duty goes
    // from 30 to 70.
    EXPECT_TRUE(d.setData(2, -1, 70));
    ASSERT_TRUE(d.getData(2, &t, &u));
    EXPECT_EQ(t, 40);
    EXPECT_EQ(u, 70);
    // With four rows, 4 is the first index past the end.
    EXPECT_FALSE(d.setData(4, 1, 1));
    EXPECT_FALSE(d.setData(-1, 1, 1));
    // Row 0 exists, so the refusal here comes from the missing output pointer.
    EXPECT_FALSE(d.getData(0, &t, nullptr));
    EXPECT_FALSE(d.getData(4, &t, &u));
}

TEST(FanCtrlTypes, RegisteredUnderTheSignalNames) {
    // Qt looks up the argument types of queued connections by name, so each spelling used in a
    // signal must resolve to the same metatype as the C++ type.
    registerFanCtrlTypes();
    EXPECT_EQ(QMetaType::fromName("std::vector<TrigerPoint>"), QMetaType::fromType<std::vector<TrigerPoint>>());
    EXPECT_EQ(QMetaType::fromName("std::vector<std::vector<TrigerPoint>>"),
              QMetaType::fromType<std::vector<std::vector<TrigerPoint>>>());
    // The name has no space after the comma, as in Qt's normalized signatures. The extra
    // parentheses around the second argument keep the macro from splitting it at the template's
    // comma.
    EXPECT_EQ(QMetaType::fromName("std::map<int,std::vector<TrigerPoint>>"),
              (QMetaType::fromType<std::map<int, std::vector<TrigerPoint>>>()));
}

TEST(FanCtrlTaskController, SignalsThenSlotsInOrder) {
    const QMetaObject& mo = FanCtrlTaskController::staticMetaObject;
    const char* names[] = {"returnCommitSingleFanResult", "returnCommitCurrentFanModeResult",
                           "returnRetrievedSingleFanSetting", "returnCurrentFullFanSettings", "returnSingleFanNsmf",
                           "returnFullFanNsmf", "returnCurrentFanMode", "setCurrentSingleFanSetting",
                           "setCurrentFanMode", "getFullFanSettings", "getSingleFanSetting", "getFullFanNsmf",
                           "getSingleFanNsmf", "getCurrentFanMode"};
    // methodOffset skips the methods inherited from QObject. The meta-object lists signals before
    // slots, each in declaration order, so inserting or moving a declaration shifts the indexes
    // after it.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(mo.method(mo.methodOffset() + i).name(), QByteArray(names[i])) << i;
}

TEST(FanCtrlTaskController, ReadsEverythingAtConstruction) {
    FakeFanBoard b = fiveModeBoard();
    // The mode has to be set before the controller exists, because construction already reads the
    // board.
    b.mode = 3;
    auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
    EXPECT_EQ(b.count("GetFanControlCapability"), 1);
    // Support is asked for each of the five fan indexes, but curves are then read for the two
    // supported fans alone.
    EXPECT_EQ(b.count("GetFanControlFanSupport"), 5);
    EXPECT_EQ(b.count("GetFanControlFanDataByFanStep"), 2);
    EXPECT_EQ(b.count("GetFanControlNsmfDataByFanStep"), 6);  // three modes, two fans
    EXPECT_EQ(b.count("GetFanControlFanMode"), 1);
    FanCtrlStepCount steps{};
    FanCtrlModeType version{};
    std::vector<bool> support;
    c.getFanCtrlBasicInfo(&steps, &version, &support);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(support, (std::vector<bool>{true, true, false, false, false}));

    Answers a(c);
    // Drops the calls made by construction, so the empty list checked at the end covers just the
    // two requests below.
    b.calls.clear();
    c.getFullFanSettings();
    // The map has entries for supported fans only. Asking for fan 4 by itself still succeeds, but
    // with an empty curve.
    ASSERT_EQ(a.lastMap.size(), 2u);
    EXPECT_EQ(a.lastMap[0], points({{30, 0}, {40, 50}, {50, 78}, {60, 100}}));  // 128 shows as 50 %
    c.getSingleFanSetting(4);
    EXPECT_TRUE(a.lastResult);
    EXPECT_TRUE(a.lastCurve.empty());
    EXPECT_TRUE(b.calls.isEmpty());  // answered from memory
}

TEST(FanCtrlTaskController, PresetsOfAFiveModeBoard) {
    FakeFanBoard b = fiveModeBoard();
    auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
    Answers a(c);
    c.getFullFanNsmf(2);
    ASSERT_TRUE(a.lastResult);
    // The list has one curve per fan index, supported or not, so it can be indexed by fan.
    // Unsupported fans hold four zero points.
    ASSERT_EQ(a.lastCurves.size(), 5u);
    EXPECT_EQ(a.lastCurves[0], points({{21, 20}, {31, 40}, {41, 60}, {51, 100}}));
    for (int fan = 2; fan < 5; ++fan) EXPECT_EQ(a.lastCurves[fan], points({{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    c.getFullFanNsmf(3);
    EXPECT_TRUE(a.lastResult);
    EXPECT_EQ(a.lastCurves[1].front().temperature, 23);
    c.getFullFanNsmf(4);
    EXPECT_TRUE(a.lastResult);
    // Mode 0 belongs to two-mode boards, 5 is Full Speed and 6 is Manual, so none has a preset
    // here. The failed answer carries an empty list instead of the curves of the request before.
    for (int mode : {0, 5, 6}) {
        c.getFullFanNsmf(mode);
        EXPECT_FALSE(a.lastResult) << mode;
        EXPECT_TRUE(a.lastCurves.empty()) << mode;
    }
    a.log.clear();
    // The arguments are mode, then fan, and the answer repeats the fan, not the mode.
    c.getSingleFanNsmf(3, 1);
    EXPECT_EQ(a.log, QStringList{"nsmf 1 1"});
    EXPECT_EQ(a.lastCurve.front().temperature, 23);
    // These are the indexes just outside 0..4. The refused index is passed back as given, so the
    // receiver can match the answer to its request.
    for (int fan : {-1, 5}) {
        c.getSingleFanNsmf(3, fan);
        EXPECT_FALSE(a.lastResult);
        EXPECT_EQ(a.lastInt, fan);
        EXPECT_TRUE(a.lastCurve.empty());
    }
}

TEST(FanCtrlTaskController, TwoModeBoardTakesFourPointsAndOnePreset) {
    FakeFanBoard b = fiveModeBoard();
    b.modeVersion = 0;
    // Mode version 0 overrides the reported step count: the board says 8, yet four points are used
    // and requested.
    b.steps = 8;
    b.mode = 2;
    auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
    FanCtrlStepCount steps{};
    c.getFanCtrlBasicInfo(&steps, nullptr, nullptr);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(b.count("GetFanControlFanDataByFanStep(0,4)"), 1);
    // The open parenthesis matters, since count compares prefixes and the bare name would also
    // match the ByFanStep calls.
    EXPECT_EQ(b.count("GetFanControlNsmfDataByFan("), 2);
    EXPECT_EQ(b.count("GetFanControlNsmfDataByFanStep"), 0);
    Answers a(c);
    c.getFullFanNsmf(0);
    ASSERT_TRUE(a.lastResult);
    EXPECT_EQ(a.lastCurves[0].size(), 4u);
    EXPECT_EQ(a.lastCurves[0][0], (TrigerPoint{21, 20}));
    // With version 0, mode 0 is the one mode that has a preset.
    for (int mode = 1; mode <= 6; ++mode) {
        c.getFullFanNsmf(mode);
        EXPECT_FALSE(a.lastResult) << mode;
    }
    // Board mode 2 is reported as controller mode 1 on this version, whereas a five-mode board
    // reports 6.
    c.getCurrentFanMode();
    EXPECT_EQ(a.lastInt, 1);  // board manual
}

TEST(FanCtrlTaskController, StepCountsTheBuffersDoNotHoldAreUsedAsFour) {
    // A count that is too large, zero, negative or between the usable sizes falls back to four.
    for (int reported : {12, 0, -3, 5}) {
        FakeFanBoard b = fiveModeBoard();
        b.steps = reported;
        auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
        FanCtrlStepCount steps{};
        c.getFanCtrlBasicInfo(&steps, nullptr, nullptr);
        EXPECT_EQ(steps, 4) << reported;
        EXPECT_EQ(b.count("GetFanControlFanDataByFanStep(0,4)"), 1) << reported;
        Answers a(c);
        // Twelve points are more than the board takes. The commit succeeds and sends the first
        // four, which is why the recorded call begins with (0,4.
        c.setCurrentSingleFanSetting(0, Curve(12, {50, 50}));
        EXPECT_TRUE(a.lastResult);
        EXPECT_TRUE(b.calls.last().startsWith("SetFanControlManualByFanStep(0,4,")) << reported;
    }
}

TEST(FanCtrlTaskController, EightPointBoard) {
    FakeFanBoard b = fiveModeBoard();
    b.steps = 8;
    // Eight distinct points at 10 to 80 degrees, so checking the last one shows that the read
    // reached the end of the curve.
    b.manual[0] = FakeFanBoard::curve(10, {10, 20, 30, 40, 50, 60, 70, 255});
    auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
    Answers a(c);
    c.getSingleFanSetting(0);
    ASSERT_EQ(a.lastCurve.size(), 8u);
    EXPECT_EQ(a.lastCurve[7], (TrigerPoint{80, 100}));
    c.setCurrentSingleFanSetting(0, Curve(8, {45, 50}));
    EXPECT_EQ(b.calls.last(),
              "SetFanControlManualByFanStep(0,8,45/128 45/128 45/128 45/128 45/128 45/128 45/128 45/128)");
}

TEST(FanCtrlTaskController, CurrentModeReadAndCommit) {
    FakeFanBoard b = fiveModeBoard();
    b.mode = 0;
    auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
    Answers a(c);
    c.getCurrentFanMode();
    EXPECT_EQ(a.log.last(), "current 1 5");
    // Changed behind the controller's back: the request reads the board again. Board mode 7 is
    // unknown and becomes 0, but the read itself worked, so the result stays 1.
    b.mode = 7;
    c.getCurrentFanMode();
    EXPECT_EQ(a.log.last(), "current 1 0");

    c.setCurrentFanMode(3);
    EXPECT_EQ(b.calls.last(), "SetFanControlFanMode(3)");
    EXPECT_EQ(a.log.last(), "mode 1");
    b.statuses["SetFanControlFanMode"] = 0xFFFFFEFFu;
    // Mode 9 has no board mode, so -1 is what reaches the board. The failure comes from the
    // scripted status, as the fake itself would accept the value.
    c.setCurrentFanMode(9);
    EXPECT_EQ(b.calls.last(), "SetFanControlFanMode(-1)");
    EXPECT_EQ(a.log.last(), "mode 0");
    // The refused mode is not taken; a failed read answers the last known.
    b.statuses["GetFanControlFanMode"] = 0xFFFFF0FFu;
    // Cleared so that the comparison below also proves a single answer. The mode given is 3, the
    // last one the board accepted, not the refused 9.
    a.log.clear();
    c.getCurrentFanMode();
    EXPECT_EQ(a.log, QStringList{"current 0 3"});
}

TEST(FanCtrlTaskController, CommitsCurves) {
    FakeFanBoard b = fiveModeBoard();
    auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
    Answers a(c);
    // The percentages cover the rounding cases at the commit: 1, 10, 50 and 100 become 3, 26, 128
    // and 255.
    const Curve next = points({{35, 1}, {45, 10}, {55, 50}, {65, 100}});
    c.setCurrentSingleFanSetting(1, next);
    EXPECT_EQ(a.log.last(), "commit 1 1");
    EXPECT_EQ(b.calls.last(), "SetFanControlManualByFanStep(1,4,35/3 45/26 55/128 65/255)");
    // The new curve comes back in the percentages that were given, without another read of the
    // board.
    c.getFullFanSettings();
    EXPECT_EQ(a.lastMap[1], next);

    // An unsupported fan, or fewer points than the board takes: no call.
    b.calls.clear();
    // Both refusals happen in the controller before the board is reached, and still produce one
    // answer each with the fan index.
    c.setCurrentSingleFanSetting(3, next);
    EXPECT_EQ(a.log.last(), "commit 0 3");
    c.setCurrentSingleFanSetting(0, Curve(3));
    EXPECT_EQ(a.log.last(), "commit 0 0");
    EXPECT_TRUE(b.calls.isEmpty());

    // A refused curve is still kept as the fan's curve.
    b.statuses["SetFanControlManualByFanStep(0)"] = 0xFFFFF0FFu;
    // These values differ from the board's own curve for fan 0, so reading them back shows that
    // the controller's copy changed although the board refused.
    const Curve refused = points({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    c.setCurrentSingleFanSetting(0, refused);
    EXPECT_EQ(a.log.last(), "commit 0 0");
    c.getSingleFanSetting(0);
    EXPECT_EQ(a.lastCurve, refused);
}

TEST(FanCtrlTaskController, FailedReadsLeaveDefaults) {
    FakeFanBoard b = fiveModeBoard();
    // Without the capability the controller works as for version 0 with four steps. The support
    // flags are still read, so fan 0 counts as supported.
    b.statuses["GetFanControlCapability"] = 0xFFFFF0FFu;
    b.statuses["GetFanControlFanMode"] = 0xFFFFF0FFu;
    b.statuses["GetFanControlFanDataByFanStep"] = 0xFFFFF0FFu;
    auto facade = facadeOn(b);
    FanCtrlTaskController c(facade.get(), nullptr);
    FanCtrlStepCount steps{};
    FanCtrlModeType version{};
    c.getFanCtrlBasicInfo(&steps, &version, nullptr);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(version, 0);
    Answers a(c);
    c.getSingleFanSetting(0);
    // Four default points, not an empty curve: an empty one is the answer for an unsupported fan.
    EXPECT_EQ(a.lastCurve, Curve(4));  // cleared buffers
    c.getCurrentFanMode();
    // No mode was ever read successfully, so the last known one is still the initial 0.
    EXPECT_EQ(a.log.last(), "current 0 0");
}

}  // namespace
