// The page stack on recorders: pages, head lines, the GPIO reader, the
// diagnostic page and the relays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <functional>

#include "ClickableLabel.h"
#include "FailoverTopRightWidget.h"
#include "GpioTopRightWidget.h"
#include "PageWidget.h"
#include "StackedPageWidget.h"
#include "TeskSwitch.h"
#include "shell_test_support.h"

namespace {

using shelltest::Recorder;

// The stack borrows the factory and the link manager by pointer, so it is declared last: members
// are made top to bottom and destroyed in reverse, which leaves both alive for the stack's whole
// life. With no build mode passed, its pages are built in the constructor, so a test body starts
// with a recorder for each.
struct PageStackTest : ::testing::Test {
    shelltest::FakeSettings settings;
    shelltest::SettingsScope scope{&settings};
    shelltest::RecordingFactory rec;
    shelltest::Link link;
    StackedPageWidget stack{nullptr, &rec.factory, &link.manager};

    QString current() const { return stack.stackedWidget()->currentWidget()->objectName(); }
    Recorder* gpio() const { return rec["GpioControlCustomWidget"]; }
};

TEST_F(PageStackTest, ElevenPagesInStackOrderWithTheirHeadLines) {
    const QList<QPair<QString, QString>> pages{{"hwinfoPage", "Hardware Information"},
                                               {"diagnosticPage", "Diagnostic"},
                                               {"fancontrolPage", "Fan Control"},
                                               {"gpiocontrolPage", "GPIO / DIO Control"},
                                               {"usbswitchPage", "USB Power Switch"},
                                               {"i2ccontrolPage", QString::fromUtf8("I²C Setting")},
                                               {"buzzerPage", "Buzzer Testing"},
                                               {"appmonitorPage", "System Monitor Settings"},
                                               {"watchdogPage", "Watchdog Setting"},
                                               {"failoverPage", "Player Failover"},
                                               {"pwschdulePage", "Power Scheduling"}};
    ASSERT_EQ(stack.stackedWidget()->count(), pages.size());
    // The index is part of the check: entry i of the list has to be widget i of the stack, so a
    // page added or moved means changing the list at the same place.
    for (int i = 0; i < pages.size(); ++i) {
        auto* page = qobject_cast<PageWidget*>(stack.stackedWidget()->widget(i));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), pages[i].first);
        EXPECT_EQ(page->GetHeadWidget()->GetTopLeftWidget()->headLine(), pages[i].second);
        // Content exists for a page that has never been shown, as this stack builds without
        // waiting for a switch.
        EXPECT_NE(stack.content(page->objectName()), nullptr) << i;
    }
    EXPECT_EQ(current(), "hwinfoPage");
    EXPECT_EQ(rec.made.size(), 11u);
}

TEST_F(PageStackTest, GpioReaderRunsOnlyOnItsPage) {
    EXPECT_EQ(gpio()->calls, QStringList{"count"});
    // The "count" call belongs to the build. Dropping it leaves just the calls caused by the
    // switches below.
    gpio()->calls.clear();
    stack.setCurrenPageWidget("gpiocontrolPage");
    stack.setCurrenPageWidget("hwinfoPage");
    stack.setCurrenPageWidget("fancontrolPage");
    // Three switches give three calls: on for the GPIO page, off for hwinfoPage, and off again for
    // fancontrolPage although the reader is already off. The page must therefore accept a repeated
    // off.
    EXPECT_EQ(gpio()->calls, (QStringList{"reader on", "reader off", "reader off"}));
    EXPECT_EQ(current(), "fancontrolPage");

    // An unknown or empty key must return before the reader is touched; otherwise a fourth call,
    // another "reader off", would show up here.
    stack.setCurrenPageWidget("switchthemePage");  // no such page: nothing at all
    stack.setCurrenPageWidget("");
    EXPECT_EQ(gpio()->calls.size(), 3);
    EXPECT_EQ(current(), "fancontrolPage");
}

TEST_F(PageStackTest, GpioHeadShowsTheCountsAtBuild) {
    auto* label = stack.page("gpiocontrolPage")->GetHeadWidget()->GetTopRightWidget()->findChild<GpioTopRightWidget*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Current setting: 12 Pins (5 IN / 7 OUT)");
}

TEST_F(PageStackTest, DiagnosticRefreshesBeforeItsSwitchAndBothBackLinksReturn) {
    Recorder* diagnostic = rec["DiagnosticCustomWidget"];
    EXPECT_EQ(diagnostic->calls, QStringList{"hdmi props"});  // once at build
    EXPECT_EQ(diagnostic->parent(), stack.page("diagnosticPage")->GetCustomWidget());
    QString pageAtRefresh;
    // The lambda runs directly inside the emit, so it records the page on show at that moment.
    // Reading failoverPage proves the refresh goes out before the switch; after the switch it
    // would read diagnosticPage.
    QObject::connect(&stack, &StackedPageWidget::notifyDiagnosticPageRefresh, [&] { pageAtRefresh = current(); });
    stack.setCurrenPageWidget("failoverPage");
    stack.onDiagnosticBtnPressed();
    EXPECT_EQ(pageAtRefresh, "failoverPage");
    EXPECT_EQ(current(), "diagnosticPage");
    EXPECT_EQ(diagnostic->calls, (QStringList{"hdmi props", "refresh"}));

    TopLeftWidget* back = stack.page("diagnosticPage")->GetHeadCtrlWidget()->GetTopLeftWidget();
    for (const char* name : {"backIcon", "backTextLabel"}) {
        // Each pass starts on the diagnostic page again, because the link before it has left that
        // page. The page left behind is failoverPage both times, so both links share one expected
        // result.
        stack.setCurrenPageWidget("diagnosticPage");
        auto* link = back->findChild<ClickableLabel*>(name);
        ASSERT_NE(link, nullptr) << name;
        // A press is sent with no release, so the link has to act on the press itself.
        QTest::mousePress(link, Qt::LeftButton);
        EXPECT_EQ(current(), "failoverPage") << name;
    }
    EXPECT_EQ(back->findChild<ClickableLabel*>("backIcon")->pixmap().size(), QSize(24, 21));
}

TEST_F(PageStackTest, RelaysReachTheirPagesWithoutASwitch) {
    // The buzzer page is the target of neither relay, so a relay that also switched pages would
    // change current() and fail the last check.
    stack.setCurrenPageWidget("buzzerPage");
    stack.onSysTrayViewLogPressed();
    stack.onWdtEanbleChange(1, 120);
    EXPECT_EQ(rec["AppMonitorCustomWidget"]->calls, QStringList{"view log"});
    EXPECT_EQ(rec["WatchdogCustomWidget"]->calls, QStringList{"wdt 1 120"});
    EXPECT_EQ(current(), "buzzerPage");
}

// Made with Build::Later (the main window's): a page is built when it is
// first shown or a notice for it comes; the rest one per turn of the event
// loop once asked, in stack order.
struct LaterPageStackTest : ::testing::Test {
    shelltest::FakeSettings settings;
    shelltest::SettingsScope scope{&settings};
    shelltest::RecordingFactory rec;
    shelltest::Link link;
    // Build::Later leaves the recorders unmade: at this point all eleven pages are pending and
    // rec.made is empty.
    StackedPageWidget stack{nullptr, &rec.factory, &link.manager, StackedPageWidget::Build::Later};

    QString current() const { return stack.stackedWidget()->currentWidget()->objectName(); }
    // The names come in the map's order, not in the order of building. Tests compare them with a
    // sorted list or note each new name as it appears.
    QStringList made() const {
        QStringList names;
        for (const auto& [name, recorder] : rec.made) names << name;
        return names;
    }
};

TEST_F(LaterPageStackTest, APageIsBuiltWhenShownOrWhenANoticeForItComes) {
    EXPECT_EQ(stack.pendingPages(), 11);
    EXPECT_TRUE(rec.made.empty());
    // The cases share one stack and add up: each must build exactly one more page, so 11 pending
    // pages end as 7. Reordering is limited by the check after the loop, which expects the
    // diagnostic case to switch last.
    struct Case {
        const char* what;
        std::function<void(StackedPageWidget&)> act;
        QString built;
        QStringList calls;  // what the built page was told
    } cases[] = {
        {"switch", [](StackedPageWidget& s) { s.setCurrenPageWidget("fancontrolPage"); }, "FanControlCustomWidget", {}},
        {"tray's view log", [](StackedPageWidget& s) { s.onSysTrayViewLogPressed(); }, "AppMonitorCustomWidget",
         {"view log"}},
        {"watchdog notice", [](StackedPageWidget& s) { s.onWdtEanbleChange(1, 120); }, "WatchdogCustomWidget",
         {"wdt 1 120"}},
        {"diagnostic button", [](StackedPageWidget& s) { s.onDiagnosticBtnPressed(); }, "DiagnosticCustomWidget",
         {"hdmi props", "refresh"}},
    };
    QStringList built;
    for (const Case& c : cases) {
        c.act(stack);
        built << c.built;
        built.sort();
        EXPECT_EQ(made(), built) << c.what;
        // The notice that causes a build must not be lost: the page is made first and told
        // afterwards, so "hdmi props" from the build stands before "refresh".
        EXPECT_EQ(rec[c.built]->calls, c.calls) << c.what;
    }
    EXPECT_EQ(current(), "diagnosticPage");
    EXPECT_EQ(stack.pendingPages(), 7);
}

// A page the window does not offer is passed by in turn, and still built
// by its notice or a switch to it.
TEST_F(LaterPageStackTest, PagesBuiltOnlyWhenAskedWaitForANoticeOrASwitch) {
    stack.buildOnlyWhenAsked("watchdogPage");
    stack.buildOnlyWhenAsked("fancontrolPage");
    // Two of the eleven unbuilt pages are set aside, leaving 9 for the turns. pendingPages() still
    // counts those two, which is why it stays at 2 when this count reaches 0.
    EXPECT_EQ(stack.pagesToBuildInTurn(), 9);
    stack.buildPendingPagesInTurn();
    int turns = 0;
    // The limit of 50 ends the loop if building stalls, so the test fails instead of hanging.
    while (stack.pagesToBuildInTurn() > 0 && turns < 50) {
        QCoreApplication::processEvents();
        ++turns;
    }
    EXPECT_EQ(turns, 9);
    QCoreApplication::processEvents();  // one more turn builds nothing
    EXPECT_EQ(stack.pendingPages(), 2);
    EXPECT_FALSE(made().contains("WatchdogCustomWidget"));
    EXPECT_FALSE(made().contains("FanControlCustomWidget"));
    stack.onWdtEanbleChange(1, 120);
    // Asserted, so that the recorder is looked up and dereferenced only once it has been made.
    ASSERT_TRUE(made().contains("WatchdogCustomWidget"));
    EXPECT_EQ(rec["WatchdogCustomWidget"]->calls, QStringList{"wdt 1 120"});
    stack.setCurrenPageWidget("fancontrolPage");
    EXPECT_TRUE(made().contains("FanControlCustomWidget"));
    EXPECT_EQ(current(), "fancontrolPage");
    EXPECT_EQ(stack.pendingPages(), 0);
}

TEST_F(LaterPageStackTest, TheRestIsBuiltOnePagePerTurnInStackOrder) {
    stack.setCurrenPageWidget("hwinfoPage");
    ASSERT_EQ(made(), QStringList{"HwInfoCustomWidget"});
    stack.buildPendingPagesInTurn();
    // A second chain would build two pages in a turn and break the before + 1 check below.
    stack.buildPendingPagesInTurn();  // asked twice: one chain
    EXPECT_EQ(stack.pendingPages(), 10);  // nothing before the next turn
    QStringList order = made();  // made() is by name: a page is added to the order in its turn
    int turns = 0;
    while (stack.pendingPages() > 0 && turns < 50) {
        const size_t before = rec.made.size();
        QCoreApplication::processEvents();
        ++turns;
        EXPECT_EQ(rec.made.size(), before + 1) << "turn " << turns;
        // Exactly one name is new in each turn, so appending it gives the true build order despite
        // the map's own order.
        for (const auto& [name, recorder] : rec.made)
            if (!order.contains(name)) order << name;
    }
    EXPECT_EQ(turns, 10);
    EXPECT_EQ(order, (QStringList{"HwInfoCustomWidget", "DiagnosticCustomWidget", "FanControlCustomWidget",
                                  "GpioControlCustomWidget", "UsbSwitchCustomWidget", "I2CControlCustomWidget",
                                  "BuzzerCustomWidget", "AppMonitorCustomWidget", "WatchdogCustomWidget",
                                  "FailoverCustomWidget", "PwrSchCustomWidget"}));
    // Built after the switch to another page, the GPIO page does not read.
    EXPECT_EQ(rec["GpioControlCustomWidget"]->calls, (QStringList{"count", "reader off"}));
    // Further turns must add nothing once the chain has run out.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(rec.made.size(), 11u);
    // Showing a page that is already built adds "reader on" but no second "count", so the switch
    // does not build it again.
    stack.setCurrenPageWidget("gpiocontrolPage");
    EXPECT_EQ(rec["GpioControlCustomWidget"]->calls, (QStringList{"count", "reader off", "reader on"}));
}

}  // namespace
