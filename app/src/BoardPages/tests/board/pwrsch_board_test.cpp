// The power schedule page end to end: boardlinkd as a child on an emulated
// model board with the suite's schedule timer units, the page as uid 65534
// (offscreen) on its worker thread through the facade and libeapi.so.0.
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include "PwrSchCustomWidget.h"
#include "PwrSchDelegate.h"
#include "PwrSchEditors.h"
#include "PwrSchModel.h"
#include "TeskButton.h"
#include "TeskComboBox.h"
#include "TeskSwitch.h"
#include "emu/fwsetup.h"
#include "emu/systemd.h"
#include "fwsetup/wmi_control.h"
#include "pages_on_board.h"
#include "pwrsch_printing.h"
#include "schedule/power_schedule.h"
#include "toast_texts.h"

namespace {

using boardpages::testing::PagesOnBoard;
namespace fw = emu::fwsetup;

// Both numbers of an off day's hour and minute pair hold it.
constexpr int X = -1;  // a day off
// The board's schedule types (the library's kinds plus one).
constexpr int kPowerOnType = 1, kShutdownType = 2, kRestartType = 4;
constexpr auto kWait = 20000;  // a bound for the worker's answers, never judged

// Runs the page against timer unit files installed on the emulated board. A test stores any week
// first, starts the daemon and only then drops to the desktop user through asDesktopUser(), later
// returning to root to inspect the units.
class PwrSchOnBoard : public PagesOnBoard {
protected:
    void SetUp() override {
        PagesOnBoard::SetUp();
        emu::systemd::installUnitsFrom(board(), SCHEDULE_UNITS_DIR);
        // With the zone fixed at UTC the stored 7:15 and the firmware's wake time need no offset
        // between them.
        board().setTimeZone("UTC0");
    }

    // Stores a week as the board keeps it (before the daemon runs).
    static void storeWeek(int type, const powerscheduletask::WeekPairs& p) {
        // The pairs run from Monday to Sunday, so p[2] and p[3] are Tuesday's hour and minute. A
        // failed assertion leaves only this helper, and the test goes on.
        ASSERT_EQ(powerscheduletask::PowerScheduleSetFullWeek(type, true, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                                                              p[8], p[9], p[10], p[11], p[12], p[13], false),
                  1);
    }
    // Monday, Tuesday and Wednesday with an event each.
    void storeThreeDays() {
        boardio::wmicontrol::WmiControl::getInstance().UnlockAgainForTesting();
        storeWeek(kShutdownType, {8, 30, X, X, X, X, X, X, X, X, X, X, X, X});
        storeWeek(kRestartType, {X, X, 22, 0, X, X, X, X, X, X, X, X, X, X});
        storeWeek(kPowerOnType, {X, X, X, X, 7, 15, X, X, X, X, X, X, X, X});
    }
    // Returns the lines in file order and unparsed, so the tests also fix their order and unpadded
    // times. A missing unit gives an empty list, which no expectation here matches.
    std::vector<std::string> calendarLines(const std::string& unit) const {
        std::vector<std::string> out;
        std::istringstream in(board().readFile("/lib/systemd/system/" + unit).value_or(""));
        for (std::string l; std::getline(in, l);)
            if (l.rfind("OnCalendar=", 0) == 0) out.push_back(l);
        return out;
    }
    long long option(const char* name) const { return fw::optionValue(board(), name).value_or(-99); }

    static QTableView* table(PwrSchCustomWidget& page) { return page.findChild<QTableView*>("PowerScheduleTable"); }
    static TeskButton* button(PwrSchCustomWidget& page, const char* name) { return page.findChild<TeskButton*>(name); }
    // The editor the page opens when the pointer comes onto a time cell.
    template <typename Editor>
    static Editor* openEditor(PwrSchCustomWidget& page, int row, int column) {
        page.handleEditorMouseOver(row, column);
        // The cast yields null when no editor opened or one of another type did; callers assert on
        // it before using the pointer.
        auto* editor = qobject_cast<Editor*>(table(page)->indexWidget(page.model()->index(row, column)));
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static bool waitForRead(PwrSchCustomWidget& page) {
        return QTest::qWaitFor([&] { return page.model()->hasReadResult(); }, kWait);
    }
    static DayTimeItem day(PwrSchCustomWidget& page, int row, PowerSettingType type) {
        DayTimeItem d;
        // The column is fixed at 1 and the type selects the entry, so power-off and reboot times
        // come through the same call; if the model refuses, the expectation records it.
        EXPECT_TRUE(page.model()->getData(row, 1, type, &d));
        return d;
    }
};

TEST_F(PwrSchOnBoard, StoredWeekFillsTheTableAndAppliedChangeIsTheBoardsSchedule) {
    storeThreeDays();
    startDaemon();
    PwrSchCustomWidget page(asDesktopUser());
    ASSERT_TRUE(waitForRead(page));
    EXPECT_EQ(day(page, 0, PWR_SCH_POWER_OFF), (DayTimeItem{8, 30, true}));
    EXPECT_EQ(day(page, 1, PWR_SCH_REBOOT), (DayTimeItem{22, 0, true}));
    EXPECT_EQ(day(page, 2, PWR_SCH_POWER_ON), (DayTimeItem{7, 15, true}));
    PowerSettingType tuesday = PWR_SCH_NONE;
    ASSERT_TRUE(page.model()->getPoweroffType(PWR_SCH_TUESDAY, &tuesday));
    EXPECT_EQ(tuesday, PWR_SCH_REBOOT);
    // Apply stays grey until an edit makes the table differ from what was read.
    EXPECT_FALSE(button(page, "ApplyBtn")->isEnabled());

    // Tuesday: power off at 23:00 in place of the reboot.
    auto* editor = openEditor<PowerOffEditorWidget>(page, 1, 2);
    ASSERT_NE(editor, nullptr);
    // Column 2 serves both power off and reboot, so the editor opens on Tuesday's stored reboot
    // time.
    EXPECT_EQ(editor->timeEdit()->time(), QTime(22, 0));
    // Index 0 is power off: the time set next lands in the shutdown timer below and leaves the
    // restart timer without a day.
    editor->comboBox()->setCurrentIndex(0);
    editor->timeEdit()->setTime(QTime(23, 0));
    ASSERT_TRUE(button(page, "ApplyBtn")->isEnabled());
    button(page, "ApplyBtn")->click();
    // Applying runs on the worker, so the toast is the sign that the board has answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toastTexts(page).isEmpty(); }, kWait));
    EXPECT_EQ(toastTexts(page), QStringList{"Applied successfully."});
    EXPECT_FALSE(button(page, "ApplyBtn")->isEnabled());

    backToRoot();
    // Each timer starts with a line for 1970, a past moment that adds no event, so a unit without
    // days still has a calendar entry and can stay enabled, as the restart timer does.
    EXPECT_EQ(calendarLines("brivanta-shutdownfullweek.timer"),
              (std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0", "OnCalendar=Mon *-*-* 8:30:0",
                                        "OnCalendar=Tue *-*-* 23:0:0"}));
    EXPECT_EQ(calendarLines("brivanta-restartfullweek.timer"),
              std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0"})
        << "Tuesday's reboot is gone";
    EXPECT_EQ(calendarLines("brivanta-bootupfullweek.timer"),
              (std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0", "OnCalendar=Wed *-*-* 7:15:0"}));
    for (const char* unit : {"brivanta-shutdownfullweek.timer", "brivanta-restartfullweek.timer",
                             "brivanta-bootupfullweek.timer"})
        EXPECT_TRUE(emu::systemd::isEnabled(board(), unit)) << unit;
    // The firmware wakes the board on the next power-on day: Wednesday (the
    // firmware counts Sunday as 0), weekly, 07:15.
    EXPECT_EQ(option("RtcWakeMode"), 3);
    // Wednesday is the only power-on day stored, so the next one is the same whatever today is.
    EXPECT_EQ(option("RtcWakeDay"), 3);
    EXPECT_EQ(option("FixedTimeHour"), 7);
    EXPECT_EQ(option("FixedTimeMin"), 15);
}

TEST_F(PwrSchOnBoard, ResetRestoresTheStoredTimeAndDisablesBothButtons) {
    storeThreeDays();
    startDaemon();
    PwrSchCustomWidget page(asDesktopUser());
    ASSERT_TRUE(waitForRead(page));
    auto* editor = openEditor<PowerOnEditorWidget>(page, 2, 1);
    ASSERT_NE(editor, nullptr);
    editor->timeEdit()->setTime(QTime(9, 45));
    EXPECT_EQ(day(page, 2, PWR_SCH_POWER_ON), (DayTimeItem{9, 45, true}));
    ASSERT_TRUE(button(page, "ResetBtn")->isEnabled());

    // The spy is attached before the click so the second read's answer is counted from the start.
    QSignalSpy read(page.model(), &PwrSchModel::returnRetrieveResult2Gui);
    button(page, "ResetBtn")->click();
    // Checked before the event loop runs again, so the click itself must disable the button while
    // the read is pending.
    EXPECT_FALSE(button(page, "ResetBtn")->isEnabled());
    ASSERT_TRUE(read.wait(kWait));
    EXPECT_TRUE(read.at(0).at(0).toBool());
    EXPECT_EQ(day(page, 2, PWR_SCH_POWER_ON), (DayTimeItem{7, 15, true}));
    EXPECT_EQ(editor->timeEdit()->time(), QTime(7, 15)) << "the open editor shows the stored time again";
    EXPECT_FALSE(button(page, "ApplyBtn")->isEnabled());
    EXPECT_FALSE(button(page, "ResetBtn")->isEnabled());
    EXPECT_TRUE(toastTexts(page).isEmpty());
}

TEST_F(PwrSchOnBoard, WithoutBootUpSupportPowerOnIsGreyAndPowerOffStillApplies) {
    // The firmware-setup tool refuses the suite's password: no power-on wake.
    fw::setPassword(board(), "another");
    startDaemon();
    PwrSchCustomWidget page(asDesktopUser());
    ASSERT_TRUE(waitForRead(page));
    // The read result does not imply that the support answer is in, so this is awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.delegate()->bootupSupported(); }, kWait));
    EXPECT_TRUE(toastTexts(page).isEmpty()) << "an unreadable power-on week is no failure here";
    auto* on = openEditor<PowerOnEditorWidget>(page, 0, 1);
    ASSERT_NE(on, nullptr);
    EXPECT_FALSE(on->isEnabled());

    auto* off = openEditor<PowerOffEditorWidget>(page, 4, 2);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->isEnabled());
    // No week was stored, so Friday, row 4, has to be switched on as well as given a time.
    off->switchButton()->setChecked(true);
    off->timeEdit()->setTime(QTime(18, 5));
    button(page, "ApplyBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toastTexts(page).isEmpty(); }, kWait));
    EXPECT_EQ(toastTexts(page), QStringList{"Applied successfully."});
    backToRoot();
    EXPECT_EQ(calendarLines("brivanta-shutdownfullweek.timer"),
              (std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0", "OnCalendar=Fri *-*-* 18:5:0"}));
    // With the wake unsupported the power-on timer is left disabled, whereas the first test finds
    // all three enabled.
    EXPECT_FALSE(emu::systemd::isEnabled(board(), "brivanta-bootupfullweek.timer"));
}

}  // namespace
