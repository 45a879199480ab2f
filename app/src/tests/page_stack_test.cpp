// The page stack on recorders: pages, head lines, the GPIO reader, the
// diagnostic page and the relays.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "ClickableLabel.h"
#include "GpioTopRightWidget.h"
#include "PageWidget.h"
#include "StackedPageWidget.h"
#include "shell_test_support.h"

namespace {

using shelltest::Recorder;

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
    for (int i = 0; i < pages.size(); ++i) {
        auto* page = qobject_cast<PageWidget*>(stack.stackedWidget()->widget(i));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), pages[i].first);
        EXPECT_EQ(page->GetHeadWidget()->GetTopLeftWidget()->headLine(), pages[i].second);
        EXPECT_NE(stack.content(page->objectName()), nullptr) << i;
    }
    EXPECT_EQ(current(), "hwinfoPage");
    EXPECT_EQ(rec.made.size(), 11u);
}

TEST_F(PageStackTest, GpioReaderRunsOnlyOnItsPage) {
    EXPECT_EQ(gpio()->calls, QStringList{"count"});
    gpio()->calls.clear();
    stack.setCurrenPageWidget("gpiocontrolPage");
    stack.setCurrenPageWidget("hwinfoPage");
    stack.setCurrenPageWidget("fancontrolPage");
    EXPECT_EQ(gpio()->calls, (QStringList{"reader on", "reader off", "reader off"}));
    EXPECT_EQ(current(), "fancontrolPage");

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
    QObject::connect(&stack, &StackedPageWidget::notifyDiagnosticPageRefresh, [&] { pageAtRefresh = current(); });
    stack.setCurrenPageWidget("failoverPage");
    stack.onDiagnosticBtnPressed();
    EXPECT_EQ(pageAtRefresh, "failoverPage");
    EXPECT_EQ(current(), "diagnosticPage");
    EXPECT_EQ(diagnostic->calls, (QStringList{"hdmi props", "refresh"}));

    TopLeftWidget* back = stack.page("diagnosticPage")->GetHeadCtrlWidget()->GetTopLeftWidget();
    for (const char* name : {"backIcon", "backTextLabel"}) {
        stack.setCurrenPageWidget("diagnosticPage");
        auto* link = back->findChild<ClickableLabel*>(name);
        ASSERT_NE(link, nullptr) << name;
        QTest::mousePress(link, Qt::LeftButton);
        EXPECT_EQ(current(), "failoverPage") << name;
    }
    EXPECT_EQ(back->findChild<ClickableLabel*>("backIcon")->pixmap().size(), QSize(24, 21));
}

TEST_F(PageStackTest, RelaysReachTheirPagesWithoutASwitch) {
    stack.setCurrenPageWidget("buzzerPage");
    stack.onSysTrayViewLogPressed();
    stack.onWdtEanbleChange(1, 120);
    EXPECT_EQ(rec["AppMonitorCustomWidget"]->calls, QStringList{"view log"});
    EXPECT_EQ(rec["WatchdogCustomWidget"]->calls, QStringList{"wdt 1 120"});
    EXPECT_EQ(current(), "buzzerPage");
}

}  // namespace
