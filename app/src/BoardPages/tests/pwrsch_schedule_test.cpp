// The power schedule without widgets: the page's weeks, the table model and
// the worker on a thread of its own, on a recording board.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include "PwrSchData.h"
#include "PwrSchModel.h"
#include "PwrSchTaskController.h"
#include "pwrsch_printing.h"
#include "recording_board.h"

namespace {

using Times = boardpages::BoardCalls::WeekTimes;
// Checks the schedule from the inside out: the stored weeks, the cleaning of what the board
// returns, the table model alone, and then the model together with a controller on its own thread.
// A read or apply starts at the model, runs on that thread against the RecordingBoard, and comes
// back as a signal that needs the test's event loop. The writes recorded on the board are then
// compared as text. X stands for an hour or minute that is not set.
constexpr int X = -1;
constexpr uint32_t kFailed = boardpages::kStatusDeviceNotFound;

class PwrSchWorker : public ::testing::Test {
protected:
    void SetUp() override {
        // The controller has no parent because moveToThread refuses an object that has one, so
        // TearDown deletes it by hand.
        controller_ = new PwrSchTaskController(board);
        controller_->moveToThread(&thread_);
        thread_.start();
        model = std::make_unique<PwrSchModel>(kPwrSchDays, 3, nullptr, controller_);
    }
    // The thread has to be finished before the controller is deleted; otherwise one of its slots
    // could still be running on it.
    void TearDown() override {
        thread_.quit();
        thread_.wait();
        delete controller_;
    }

    // A read through the worker; its success flag.
    bool read() {
        // The spy is set up before the request. The signal's first argument is the success flag,
        // and no answer at all also counts as failure.
        QSignalSpy done(model.get(), &PwrSchModel::returnRetrieveResult2Gui);
        model->retrieveSetting();
        EXPECT_TRUE(done.wait(10000));
        return !done.isEmpty() && done.at(0).at(0).toBool();
    }
    bool apply() {
        QSignalSpy done(model.get(), &PwrSchModel::returnCommitResult2Gui);
        model->commitSetting();
        EXPECT_TRUE(done.wait(10000));
        return !done.isEmpty() && done.at(0).at(0).toBool();
    }
    void store(unsigned kind, const Times& times, bool weekly = true) { board.schedule[kind] = {weekly, times}; }
    // The weeks written, in order.
    QStringList writes() const { return board.calls.filter("SystemBootSetFullWeek"); }
    DayTimeItem day(int row, PowerSettingType type) const {
        // Starts from values no day can have, so a getData that left them untouched could not pass
        // for a day that is off.
        DayTimeItem d{-5, -5, true};
        EXPECT_TRUE(model->getData(row, 1, type, &d));
        return d;
    }
    void setDay(int row, PowerSettingType type, int hour, int minute, bool on) {
        const QTime t(hour, minute);
        // Gives the switch and the time in one call. Power-on is edited in column 1, while reboot
        // and power off share column 2.
        model->updateModel(type, type != PWR_SCH_POWER_ON, &on, &t, row, type == PWR_SCH_POWER_ON ? 1 : 2);
    }

    RecordingBoard board;
    std::unique_ptr<PwrSchModel> model;

private:
    QThread thread_;
    PwrSchTaskController* controller_ = nullptr;
};

// The casts make rows and types just outside the enums, such as 7 and -1. Each refusal returns
// false, and the prepared 1:02 in out shows that a refused read leaves the caller's value alone.
TEST(PwrSchData, RefusesWhatIsOutOfRangeAndChangesNothing) {
    PwrSchData data;
    DayTimeItem in{8, 30, true}, out{1, 2, true};
    EXPECT_FALSE(data.setData(PWR_SCH_NONE, PWR_SCH_MONDAY, &in));
    EXPECT_FALSE(data.setData(PWR_SCH_POWER_ON, DayOfWeekRow(7), &in));
    EXPECT_FALSE(data.setData(PWR_SCH_POWER_ON, DayOfWeekRow(-1), &in));
    EXPECT_FALSE(data.setData(PWR_SCH_POWER_ON, PWR_SCH_MONDAY, nullptr));
    EXPECT_FALSE(data.getData(PowerSettingType(-1), PWR_SCH_MONDAY, &out));
    EXPECT_FALSE(data.getData(PWR_SCH_POWER_ON, PWR_SCH_MONDAY, nullptr));
    EXPECT_EQ(out, (DayTimeItem{1, 2, true}));
    for (PowerSettingType t : {PWR_SCH_POWER_ON, PWR_SCH_REBOOT, PWR_SCH_POWER_OFF}) {
        ASSERT_TRUE(data.getData(t, PWR_SCH_SUNDAY, &out));
        EXPECT_EQ(out, DayTimeItem{});
    }
    // Only reboot and power off can be the choice of a day's shared column. A new week starts with
    // power off.
    EXPECT_FALSE(data.setPoweroffType(PWR_SCH_MONDAY, PWR_SCH_POWER_ON));
    EXPECT_FALSE(data.setPoweroffType(PWR_SCH_MONDAY, PWR_SCH_NONE));
    EXPECT_FALSE(data.setPoweroffType(DayOfWeekRow(7), PWR_SCH_REBOOT));
    EXPECT_FALSE(data.getPoweroffType(PWR_SCH_MONDAY, nullptr));
    PowerSettingType type = PWR_SCH_NONE;
    ASSERT_TRUE(data.getPoweroffType(PWR_SCH_MONDAY, &type));
    EXPECT_EQ(type, PWR_SCH_POWER_OFF);
    EXPECT_FALSE(PwrSchData::setTimeData(nullptr, &in));
}

// A day counts only when both numbers are present and the whole week is flagged as weekly. 7 with
// no minute is cleared to 0:00 and off, not kept as 7:00, while 0:00 itself is a valid time and
// stays on.
TEST(PwrSchNormalize, ADayIsOnOnlyWithHourMinuteAndTheWeeklyFlag) {
    struct Case {
        int hour, minute;
        bool weekly;
        DayTimeItem expected;
    } cases[] = {
        {8, 30, true, {8, 30, true}},  {0, 0, true, {0, 0, true}},   {8, 30, false, {0, 0, false}},
        {7, X, true, {0, 0, false}},   {X, 30, true, {0, 0, false}}, {X, X, true, {0, 0, false}},
    };
    for (const Case& c : cases) {
        WeekSetting week;
        // The day goes in as off, so an expected on has to come from the cleaning step itself,
        // which changes the week in place.
        week.days[3] = {c.hour, c.minute, false};
        PwrSchTaskController::normalizeWeekDataFromApi(&week, c.weekly);
        EXPECT_EQ(week.days[3], c.expected) << c.hour << ":" << c.minute << " weekly " << c.weekly;
    }
}

TEST(PwrSchModelTable, HeadersDaysAndEditableTimeColumns) {
    // The table works without a controller as long as nothing is read or applied.
    PwrSchModel model(kPwrSchDays, 3, nullptr, nullptr);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Power Off / Reboot Time");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.index(6, 0).data().toString(), "Sunday");
    // A time cell gives no display text. Its hour, minute and switch are fetched through getData
    // instead.
    EXPECT_FALSE(model.index(6, 1).data().isValid());
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::NoItemFlags);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
}

TEST(PwrSchModelTable, UpdateModelOfNoTypeChangesNothingAndPowerOnKeepsTheDaysType) {
    PwrSchModel model(kPwrSchDays, 3, nullptr, nullptr);
    const bool on = true;
    const QTime t(6, 45);
    model.updateModel(PWR_SCH_NONE, true, &on, &t, 1, 2);
    for (PowerSettingType type : {PWR_SCH_POWER_ON, PWR_SCH_REBOOT, PWR_SCH_POWER_OFF}) {
        DayTimeItem d;
        ASSERT_TRUE(model.getData(1, 2, type, &d));
        EXPECT_EQ(d, DayTimeItem{});
    }
    // With neither a switch nor a time given, only the day's choice changes, to reboot. The
    // power-on edit that follows must leave that choice as it is.
    model.updateModel(PWR_SCH_REBOOT, true, nullptr, nullptr, 1, 2);
    model.updateModel(PWR_SCH_POWER_ON, true, &on, &t, 1, 1);
    DayTimeItem d;
    ASSERT_TRUE(model.getData(1, 1, PWR_SCH_POWER_ON, &d));
    EXPECT_EQ(d, (DayTimeItem{6, 45, true}));
    PowerSettingType type = PWR_SCH_NONE;
    ASSERT_TRUE(model.getPoweroffType(PWR_SCH_TUESDAY, &type));
    EXPECT_EQ(type, PWR_SCH_REBOOT);
    // The table has columns 0 to 2, so column 3 is refused.
    EXPECT_FALSE(model.getData(1, 3, PWR_SCH_POWER_ON, &d));
}

// The order of the writes is fixed: week 0, then 3, then 1. The first number after the week is the
// weekly flag, and fourteen numbers follow from Monday to Sunday, so Monday's 8:30 opens the first
// list and Sunday's 23:59 closes the last. The reboot week is written even with every day off.
TEST_F(PwrSchWorker, WritesPowerOnRebootPowerOffWithDaysOffAsMinusOne) {
    ASSERT_TRUE(read());
    setDay(0, PWR_SCH_POWER_ON, 8, 30, true);
    setDay(6, PWR_SCH_POWER_OFF, 23, 59, true);
    ASSERT_TRUE(apply());
    EXPECT_EQ(writes(), (QStringList{"SystemBootSetFullWeek 0 1 8 30 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1",
                                     "SystemBootSetFullWeek 3 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1",
                                     "SystemBootSetFullWeek 1 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 23 59"}));
}

TEST_F(PwrSchWorker, StoredWeeksAreCleanedAndADayOnInBothSecondWeeksIsAReboot) {
    // Monday has an hour but no minute and is cleaned away. Tuesday has both a reboot at 22:00 and
    // a power off at 21:00; reboot wins as the day's choice, but both times are kept. Sunday has
    // only a power off.
    store(0, {7, X, 6, 0, X, X, X, X, X, X, X, X, X, X});
    store(3, {X, X, 22, 0, X, X, X, X, X, X, X, X, X, X});
    store(1, {X, X, 21, 0, X, X, X, X, X, X, X, X, 1, 2});
    ASSERT_TRUE(read());
    EXPECT_EQ(day(0, PWR_SCH_POWER_ON), DayTimeItem{}) << "minute -1";
    EXPECT_EQ(day(1, PWR_SCH_POWER_ON), (DayTimeItem{6, 0, true}));
    EXPECT_EQ(day(1, PWR_SCH_REBOOT), (DayTimeItem{22, 0, true}));
    EXPECT_EQ(day(1, PWR_SCH_POWER_OFF), (DayTimeItem{21, 0, true}));
    PowerSettingType type = PWR_SCH_NONE;
    ASSERT_TRUE(model->getPoweroffType(PWR_SCH_TUESDAY, &type));
    EXPECT_EQ(type, PWR_SCH_REBOOT);
    ASSERT_TRUE(model->getPoweroffType(PWR_SCH_SUNDAY, &type));
    EXPECT_EQ(type, PWR_SCH_POWER_OFF);
    // The power-off week keeps Tuesday and writes it back.
    ASSERT_TRUE(apply());
    // Although Tuesday is shown as a reboot, its 21:00 is still on in the power-off week and goes
    // back unchanged. Merely reading and applying must not lose a stored time.
    EXPECT_EQ(writes().last(), "SystemBootSetFullWeek 1 1 -1 -1 21 0 -1 -1 -1 -1 -1 -1 -1 -1 1 2");

    // The same reboot week without its weekly flag is cleared as a whole, so Tuesday falls back to
    // power off.
    store(3, {X, X, 22, 0, X, X, X, X, X, X, X, X, X, X}, false);
    ASSERT_TRUE(read());
    EXPECT_EQ(day(1, PWR_SCH_REBOOT), DayTimeItem{}) << "the weekly flag is off";
    ASSERT_TRUE(model->getPoweroffType(PWR_SCH_TUESDAY, &type));
    EXPECT_EQ(type, PWR_SCH_POWER_OFF);
}

TEST_F(PwrSchWorker, EveryCountedWriteDecidesApply) {
    struct Case {
        const char* failing;
        bool bootup;
        bool applied;
    } cases[] = {
        {"SystemBootSetFullWeek 3", true, false},  // a lost reboot schedule is a failure
        {"SystemBootSetFullWeek 1", true, false},
        {"SystemBootSetFullWeek 0", true, false},   // power-on counts where the board schedules it
        {"SystemBootSetFullWeek 0", false, true},   // and not elsewhere
        {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.bootup ? " with boot-up" : " without boot-up"));
        // Each case needs a new board and worker. The old thread is stopped before the board it
        // works on is replaced, and the last SetUp is matched by the TearDown that the test
        // framework runs.
        TearDown();
        board = RecordingBoard{};
        SetUp();
        board.status[c.failing] = kFailed;
        // A failing SystemBootGet 0 makes the board one that cannot schedule power-on, so week 0
        // no longer counts.
        if (!c.bootup) board.status["SystemBootGet 0"] = kFailed;
        ASSERT_TRUE(read());
        EXPECT_EQ(apply(), c.applied);
    }
}

TEST_F(PwrSchWorker, AFailedReadKeepsTheWeekShownAndItIsNotWrittenUntilARead) {
    store(1, {8, 30, X, X, X, X, X, X, X, X, X, X, X, X});
    ASSERT_TRUE(read());
    ASSERT_EQ(day(0, PWR_SCH_POWER_OFF), (DayTimeItem{8, 30, true}));

    // An edit that was never applied, followed by new weeks on the board. The next read fails for
    // week 1 only, so Monday keeps the edited 10:00, while the power-on week is taken over with
    // its 6:00.
    setDay(0, PWR_SCH_POWER_OFF, 10, 0, true);
    store(1, {9, 0, X, X, X, X, X, X, X, X, X, X, X, X});
    store(0, {6, 0, X, X, X, X, X, X, X, X, X, X, X, X});
    board.status["SystemBootGetFullWeek 1"] = kFailed;
    EXPECT_FALSE(read());
    EXPECT_EQ(day(0, PWR_SCH_POWER_OFF), (DayTimeItem{10, 0, true})) << "what the page showed";
    EXPECT_EQ(day(0, PWR_SCH_POWER_ON), (DayTimeItem{6, 0, true})) << "the weeks read are taken";

    board.calls.clear();
    // A week whose last read failed is left out of the writes, because the page may not know what
    // is stored. The other two still go out, yet the apply as a whole reports failure.
    EXPECT_FALSE(apply());
    EXPECT_EQ(writes().size(), 2);
    EXPECT_TRUE(writes().filter("SystemBootSetFullWeek 1 ").isEmpty()) << "the stored power-off week stays";
    EXPECT_EQ(board.schedule[1].times[1], 0);

    // A good read lifts the block. It also replaces the unapplied 10:00 with the stored 9:00, and
    // all three weeks are written again.
    board.status.erase("SystemBootGetFullWeek 1");
    ASSERT_TRUE(read());
    EXPECT_EQ(day(0, PWR_SCH_POWER_OFF), (DayTimeItem{9, 0, true}));
    board.calls.clear();
    EXPECT_TRUE(apply());
    EXPECT_EQ(writes().size(), 3);
}

TEST_F(PwrSchWorker, WithoutBootUpAnUnreadablePowerOnWeekIsNoFailure) {
    board.status["SystemBootGet 0"] = kFailed;
    board.status["SystemBootGetFullWeek 0"] = kFailed;
    EXPECT_TRUE(read());
    EXPECT_TRUE(apply());
    // Only the reboot and power-off weeks are written, and leaving out week 0 does not spoil the
    // result.
    EXPECT_EQ(writes().size(), 2);
    EXPECT_TRUE(writes().filter("SystemBootSetFullWeek 0 ").isEmpty());
}

}  // namespace
