// The failover page: its Enable switch, the stored setting and the service
// kept in step; the two tips.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "FailoverFileTruth.h"
#include "FailoverTopRightWidget.h"
#include "PageWidget.h"
#include "StackedPageWidget.h"
#include "TeskSwitch.h"
#include "TeskToolTip.h"
#include "shell_test_support.h"

namespace {

using shelltest::Recorder;
constexpr int kFailoverCommand = 0x30000005;

// The diagram is a recorder; the head is the real one around a TeskSwitch.
struct FailoverPageTest : ::testing::Test {
    shelltest::FakeSettings settings;
    shelltest::SettingsScope scope{&settings};
    shelltest::RecordingFactory rec;
    shelltest::Link link;
    std::unique_ptr<StackedPageWidget> stack;

    void build(int storedValue = 0, int configState = 0) {
        rec.factory.setMaker("FailoverCustomWidget", [this, storedValue, configState](QWidget* parent) -> QWidget* {
            auto* r = new Recorder(parent);
            r->failoverValue = storedValue;
            r->configState = configState;
            rec.made["FailoverCustomWidget"] = r;
            return r;
        });
        stack = std::make_unique<StackedPageWidget>(nullptr, &rec.factory, &link.manager);
    }
    Recorder* diagram() { return rec["FailoverCustomWidget"]; }
    FailoverTopRightWidget* head() { return qobject_cast<FailoverTopRightWidget*>(stack->failoverHead()); }
    TeskSwitch* enable() { return head()->enableSwitch(); }
    // What reached the service: the values of the failover commands.
    QList<int> sent() {
        QList<int> values;
        for (auto [code, arg] : link.commands())
            if (code == kFailoverCommand) values << arg;
        return values;
    }
};

TEST_F(FailoverPageTest, StartStateCommitsNothing) {
    build(1, 1);
    EXPECT_TRUE(enable()->isChecked());
    EXPECT_FALSE(enable()->isEnabled());
    EXPECT_TRUE(settings.writes.empty());
    EXPECT_TRUE(sent().isEmpty());
    diagram()->notifybtnSwitchDisable(false);
    EXPECT_TRUE(enable()->isEnabled());
}

// The operator's press goes through TeskSwitch's own press handling.
TEST_F(FailoverPageTest, PressOffThenRefuseTurnsItBackOn) {
    build(1);
    diagram()->dialogAnswer = 0;
    QTest::mousePress(enable(), Qt::LeftButton);
    EXPECT_TRUE(enable()->isChecked());
    EXPECT_EQ(diagram()->calls, (QStringList{"ask", "failover view"}));
    EXPECT_EQ(settings.failoverSet, std::vector<int>{1});
    EXPECT_EQ(sent(), QList<int>{1});
}

TEST_F(FailoverPageTest, PressOffThenAcceptCommitsZeroOnce) {
    build(1);
    diagram()->dialogAnswer = 1;
    QTest::mousePress(enable(), Qt::LeftButton);
    EXPECT_FALSE(enable()->isChecked());
    EXPECT_EQ(settings.failoverSet, std::vector<int>{0});
    EXPECT_TRUE(settings.writes.empty());  // the service writes the file
    EXPECT_EQ(sent(), QList<int>{0});
}

TEST_F(FailoverPageTest, PressOnCommitsAtOnceAndOpensTheSetUpView) {
    build(0);
    QTest::mousePress(enable(), Qt::LeftButton);
    EXPECT_TRUE(enable()->isChecked());
    EXPECT_EQ(diagram()->calls, (QStringList{"self 0", "view 1"}));
    EXPECT_EQ(settings.failoverSet, std::vector<int>{1});
    EXPECT_EQ(sent(), QList<int>{1});
}

TEST_F(FailoverPageTest, DiagramSetsTheSwitchThroughTheSameCommit) {
    build(0);
    diagram()->notifyBtnSwitchSetChecked(true);
    diagram()->notifyBtnSwitchSetChecked(true);
    EXPECT_EQ(settings.failoverSet, std::vector<int>{1});
    EXPECT_EQ(sent(), QList<int>{1});
}

// The service writes the switch and answers; the page reads the file: a
// switch the file holds is shown, never sent again. One the file does not
// hold is left waiting (an answer's content is not taken) until the wait is
// over; then the file's value is shown and said "not saved" (after a
// switch-on, with the set-up view).
TEST_F(FailoverPageTest, TheFilesValueIsShownAndNeverSentAgain) {
    struct Case {
        const char* what;
        int stored, pressed;
        int file, status;
        bool onAtAnswer, onAfterWait;
        QStringList after;  // the diagram's calls after the wait
    };
    const Case cases[] = {
        {"on, written", 0, 1, 1, 1, true, true, {}},
        {"on, not written", 0, 1, 0, 0, true, false, {"not saved", "view 0"}},
        {"off, not written", 1, 0, 1, 0, false, true, {"not saved", "failover view", "view 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.failoverSet.clear();
        settings.failoverValue = c.stored;
        settings.fileValue.reset();
        build(c.stored);
        diagram()->dialogAnswer = 1;
        QTest::mousePress(enable(), Qt::LeftButton);
        EXPECT_EQ(sent(), QList<int>{c.pressed});
        diagram()->calls.clear();
        settings.fileValue = c.file;
        link.fromService(kFailoverCommand, c.file, c.status);
        EXPECT_EQ(enable()->isChecked(), c.onAtAnswer);
        QTest::qWait(playerfailover::kFailoverAnswerMs + 300);
        EXPECT_EQ(enable()->isChecked(), c.onAfterWait);
        EXPECT_EQ(settings.getPlayerFailOverValue(), c.file);
        EXPECT_EQ(diagram()->calls, c.after);
        EXPECT_TRUE(sent().isEmpty()) << "the answer is not sent back";
        EXPECT_TRUE(settings.writes.empty());
    }
}

// The service not heard from for more than 5 s (not running): the switch is
// sent nothing, shows the stored value, and the page says it was not sent
// (not that the file refused it).
TEST_F(FailoverPageTest, AServiceNotHeardFromGetsNothingAndThePageSaysNotSaved) {
    build(0);
    link.now += servicemanager::kServiceHeardSeconds + 1;
    QTest::mousePress(enable(), Qt::LeftButton);
    EXPECT_FALSE(enable()->isChecked());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(settings.getPlayerFailOverValue(), 0);
    EXPECT_EQ(diagram()->calls, (QStringList{"self 0", "view 1", "not sent", "view 0"}));
    // Heard again: the next press is sent.
    link.fromService(loopback::SetServiceHeartBeat, 1);
    QTest::mousePress(enable(), Qt::LeftButton);
    EXPECT_EQ(sent(), QList<int>{1});
}

TEST_F(FailoverPageTest, DiagnosticButtonOpensTheDiagnosticPage) {
    build();
    stack->setCurrenPageWidget("failoverPage");
    QTest::mousePress(head()->diagnosticButton(), Qt::LeftButton);
    EXPECT_EQ(stack->stackedWidget()->currentWidget()->objectName(), "diagnosticPage");
}

TEST_F(FailoverPageTest, LedTipSitsAboveTheLowerRightCorner) {
    build();
    PageWidget* page = stack->page("failoverPage");
    stack->setCurrenPageWidget("failoverPage");
    stack->resize(1000, 600);
    stack->show();
    ASSERT_EQ(page->size(), QSize(1000, 600));
    ASSERT_EQ(stack->ledTip()->size(), QSize(240, 137));
    diagram()->notifyLedToolTip();
    EXPECT_TRUE(stack->ledTip()->isVisible());
    EXPECT_EQ(stack->ledTip()->pos(), QPoint(740, 416));
    stack->ledTip()->move(0, 0);
    diagram()->notifyLedToolTip();  // still visible: ignored
    EXPECT_EQ(stack->ledTip()->pos(), QPoint(0, 0));
}

TEST_F(FailoverPageTest, IndicatorTipCentredUnderThePointOnce) {
    build();
    PageWidget* page = stack->page("failoverPage");
    stack->setCurrenPageWidget("failoverPage");
    stack->resize(1000, 600);
    stack->show();
    const QPoint at = page->mapToGlobal(QPoint(500, 60));
    head()->notifyIndicatorDialog(at);
    head()->notifyIndicatorDialog(page->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(stack->indicatorTip()->isVisible());
    EXPECT_EQ(stack->indicatorTip()->pos(), QPoint(500 - 336 / 2, 60));
    EXPECT_EQ(stack->indicatorTip()->title(), "Indicator");
    EXPECT_EQ(stack->ledTip()->title(), "KYB LED Status Indicator");
}

}  // namespace
