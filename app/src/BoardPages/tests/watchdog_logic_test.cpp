// The watchdog row's decisions on a recording board, without widgets.
#include <gtest/gtest.h>

#include <QStringList>

#include "WatchdogRowLogic.h"
#include "recording_board.h"

using boardpages::WatchdogRowLogic;
using boardpages::WdtRowSetup;

namespace {

// One row of the setup table: what the board is made to answer, then the row state expected from
// it. An empty optional expects setup to leave that part unset, which differs from false or 0.
struct SetupCase {
    const char* name;
    bool alwaysOn;
    uint32_t classStatus;
    int productClass;
    uint32_t configStatus;
    // expected
    std::optional<bool> switchVisible, sliderVisible, switchOn;
    std::optional<std::pair<int, int>> range;
    std::optional<int> slider;
    bool enabled;
    int keptClass;
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

// The slider ranges expected for the class the service handles and for the class the board
// handles, lowest value first.
const std::pair<int, int> k300{30, 300}, k255{30, 255};

class WatchdogSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(WatchdogSetup, RowFollowsTheCaseTable) {
    const SetupCase& c = GetParam();
    RecordingBoard board;
    board.productClass = c.productClass;
    board.status["GetDeviceProductInfo"] = c.classStatus;
    board.status["GetWdtConfigData"] = c.configStatus;
    // The board's values differ from those in advanced, 90 against 120, so the expected slider
    // value shows which source setup read.
    board.wdt[0] = 1, board.wdt[2] = 90;
    int advanced[3] = {0, 1, 120};
    WatchdogRowLogic logic(board, advanced, nullptr);
    WdtRowSetup row = logic.setup(c.alwaysOn);
    EXPECT_EQ(row.switchVisible, c.switchVisible);
    EXPECT_EQ(row.sliderVisible, c.sliderVisible);
    EXPECT_EQ(row.switchOn, c.switchOn);
    EXPECT_EQ(row.range, c.range);
    EXPECT_EQ(row.sliderValue, c.slider);
    EXPECT_EQ(row.rowEnabled, c.enabled);
    EXPECT_EQ(logic.productClass(), c.keptClass);
    // The always-on case also expects kept class 0 although the board would answer 2, because the
    // class is never queried.
    if (c.alwaysOn) {
        EXPECT_TRUE(board.calls.isEmpty()) << "the always-on row asks nothing";
    }
}

// With class 1 the slider takes 120 from advanced; with class 2 it takes 90 from the board. When
// the board's configuration cannot be read, the switch is off and the slider stands at 255, the
// top of its range. The last argument names each test after its case, so the names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchdogSetup,
    ::testing::Values(
        SetupCase{"AlwaysOn", true, 0, 2, 0, true, false, true, {}, {}, false, 0},
        SetupCase{"Service", false, 0, 1, 0, true, true, true, k300, 120, true, 1},
        SetupCase{"Board", false, 0, 2, 0, true, true, true, k255, 90, true, 2},
        SetupCase{"BoardConfigFails", false, 0, 2, 0xFFFFFFFF, true, true, false, k255, 255, true, 2},
        SetupCase{"Mini", false, 0, 3, 0, true, false, true, {}, {}, false, 3},
        SetupCase{"ClassQueryFails", false, 0xFFFFF0FF, 2, 0, {}, {}, {}, {}, {}, true, 0},
        SetupCase{"Other", false, 0, 7, 0, {}, false, false, {}, {}, false, 7}),
    [](const auto& info) { return std::string(info.param.name); });

struct Sent {
    QStringList lines;
    // The returned function holds a pointer to this object, so a Sent must outlive the logic that
    // uses it; the tests declare it first for that reason. It reads three values whatever n says,
    // so it suits only arrays of at least three.
    std::function<void(int*, int)> fn() {
        return [this](int* s, int n) { lines << QString("%1 %2 %3 /%4").arg(s[0]).arg(s[1]).arg(s[2]).arg(n); };
    }
};

TEST(WatchdogHandlers, ServiceClassWritesTheSettingsAndSendsThem) {
    RecordingBoard board;
    board.productClass = 1;
    int advanced[3] = {0, 1, 120};
    Sent sent;
    WatchdogRowLogic logic(board, advanced, sent.fn());
    logic.setup(false);
    // Drops the queries made by setup, so that the checks below see only what the handlers call.
    board.calls.clear();
    logic.sliderChanged(true, 45);
    logic.switchChanged(false, 45);
    EXPECT_EQ(sent.lines, (QStringList{"0 1 45 /3", "0 0 45 /3"}));
    EXPECT_TRUE(board.calls.isEmpty()) << "the service keeps this watchdog";
}

TEST(WatchdogHandlers, BoardClassRestartsTheBoardsWatchdog) {
    RecordingBoard board;
    int advanced[3] = {0, 0, 0};
    Sent sent;
    WatchdogRowLogic logic(board, advanced, sent.fn());
    logic.setup(false);
    board.calls.clear();
    EXPECT_EQ(logic.sliderChanged(true, 61), std::nullopt);
    // A running watchdog is stopped before it is started with new times. The event time is half
    // the timeout in whole numbers: 61 / 2 gives 30.
    EXPECT_EQ(board.calls, (QStringList{"WDogStop", "WDogStart 1 1 30 61"}));
    board.calls.clear();
    EXPECT_EQ(logic.switchChanged(false, 61), std::nullopt);
    EXPECT_EQ(board.calls, QStringList{"WDogStop"});
    EXPECT_TRUE(sent.lines.isEmpty());
    EXPECT_EQ(advanced[1], 0) << "the store is the service's, not the board's";
}

TEST(WatchdogHandlers, RefusedStopOrStartShowsWhatTheBoardDoes) {
    RecordingBoard board;
    WatchdogRowLogic logic(board, nullptr, nullptr);
    logic.setup(false);
    board.status["WDogStop"] = 0xFFFFFCFF;
    // The returned value is what the switch should now show: the stop was refused, so it goes back
    // to on. An empty result means that the switch already shows the truth.
    EXPECT_EQ(logic.switchChanged(false, 90), std::optional<bool>(true)) << "the watchdog still runs";
    EXPECT_EQ(logic.sliderChanged(true, 90), std::nullopt) << "still on, as shown";
    EXPECT_FALSE(board.calls.contains("WDogStart 1 1 45 90")) << "not restarted after a refused stop";
    board.status["WDogStop"] = 0;
    board.status["WDogStart"] = 0xFFFFFCFF;
    // Here the stop succeeds and only the start fails, so nothing runs and the switch must go to
    // off.
    EXPECT_EQ(logic.switchChanged(true, 90), std::optional<bool>(false)) << "stopped, and the start refused";
}

// The watchdog a refused stop leaves running keeps the timeout it was last
// given; the row shows that one.
TEST(WatchdogHandlers, RefusedStopKeepsTheTimeoutTheBoardRunsWith) {
    RecordingBoard board;
    board.wdt[0] = 1, board.wdt[2] = 90;
    WatchdogRowLogic logic(board, nullptr, nullptr);
    logic.setup(false);
    EXPECT_EQ(logic.boardTimeout(), 90);
    board.status["WDogStop"] = 0xFFFFFCFF;
    // The refused stop ends the change before the new timeout is given to the board, so 90 stays;
    // the same call with a working stop moves it to 120.
    logic.sliderChanged(true, 120);
    EXPECT_EQ(logic.boardTimeout(), 90);
    board.status["WDogStop"] = 0;
    logic.sliderChanged(true, 120);
    EXPECT_EQ(logic.boardTimeout(), 120);
    board.status["WDogStart"] = 0xFFFFFCFF;
    logic.sliderChanged(true, 150);
    EXPECT_EQ(logic.boardTimeout(), 150) << "stopped: nothing runs with the old one";
}

TEST(WatchdogHandlers, LockedAndUnknownClassesCallNothing) {
    // 3 is the class whose row is locked, while 0 and 9 have no handling of their own. For all
    // three, each handler must do nothing at all.
    for (int kind : {3, 0, 9}) {
        RecordingBoard board;
        board.productClass = kind;
        int advanced[3] = {0, 1, 120};
        Sent sent;
        WatchdogRowLogic logic(board, advanced, sent.fn());
        logic.setup(false);
        board.calls.clear();
        logic.switchChanged(false, 60);
        logic.sliderChanged(true, 60);
        logic.renewWDTSetting(true, 60);
        EXPECT_TRUE(board.calls.isEmpty()) << kind;
        EXPECT_TRUE(sent.lines.isEmpty()) << kind;
    }
}

// The first argument is what the switch shows and the second is the answer received; an empty
// result means there is nothing to change.
TEST(WatchdogAnswer, SwitchChangesOnlyWhenTheAnswerDiffers) {
    EXPECT_EQ(WatchdogRowLogic::answerSwitch(false, 0), std::nullopt);
    EXPECT_EQ(WatchdogRowLogic::answerSwitch(true, 1), std::nullopt);
    EXPECT_EQ(WatchdogRowLogic::answerSwitch(false, 1), std::optional<bool>(true));
    EXPECT_EQ(WatchdogRowLogic::answerSwitch(true, 0), std::optional<bool>(false));
    EXPECT_EQ(WatchdogRowLogic::answerSwitch(true, 2), std::optional<bool>(false)) << "only 1 means on";
}

}  // namespace
