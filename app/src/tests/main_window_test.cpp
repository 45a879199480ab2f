// The main window on stored flags of the test's own, a scripted board API
// and recorders for the pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "PageWidget.h"
#include "SidebarItem.h"
#include "SidebarWidget.h"
#include "StackedPageWidget.h"
#include "SystemTrayWidget.h"
#include "TitleButton.h"
#include "Titlebar.h"
#include "shell_test_support.h"

namespace {

using shelltest::Recorder;

struct MainWindowTest : ::testing::Test {
    shelltest::FakeSettings settings;
    shelltest::SettingsScope scope{&settings};
    shelltest::RecordingFactory rec;
    shelltest::Link link;
    shelltest::Api api;

    std::unique_ptr<MainWindow> make() {
        return std::make_unique<MainWindow>(nullptr, ShellParts{&link.manager, api.facade.get(), &rec.factory});
    }
    static QSet<QString> hidden(MainWindow& w) {
        QSet<QString> keys;
        for (SidebarItem* i : w.sideBar()->items())
            if (i->isHidden()) keys << i->objectName().mid(12);
        return keys;
    }
    static QString current(MainWindow& w) { return w.pageStack()->stackedWidget()->currentWidget()->objectName(); }
    static QStringList selected(MainWindow& w) {
        QStringList keys;
        for (SidebarItem* i : w.sideBar()->items())
            if (i->select()) keys << i->key();
        return keys;
    }
};

TEST_F(MainWindowTest, EntriesFollowTheFlagsAndTheBoard) {
    const QSet<QString> board{"gpiocontrol", "fancontrol", "usbswitch", "buzzer", "i2ccontrol"};
    struct Case {
        const char* what;
        int kind;
        uint32_t kindStatus;
        std::map<int, bool> features;
        int alwaysWdt, failover;
        uint32_t initStatus;
        QSet<QString> hidden;
    } cases[] = {
        {"kind 1", 1, 0, {}, 0, 1, 0, board},
        {"kind 2, all", 2, 0, {{4, true}, {5, true}, {7, true}, {10, true}}, 0, 1, 0, {}},
        {"kind 2, none answered", 2, 0, {}, 0, 1, 0, {"gpiocontrol", "fancontrol", "usbswitch", "buzzer"}},
        {"kind 2, some", 2, 0, {{4, true}, {5, false}, {7, true}, {10, false}}, 0, 1, 0, {"fancontrol", "buzzer"}},
        {"kind query fails", 2, 0xFFFFF0FF, {}, 0, 1, 0, board},
        {"library not ready", 2, 0, {{4, true}, {5, true}, {7, true}, {10, true}}, 0, 1, 0xFFFFFFFF, board},
        {"always watchdog, no failover", 2, 0, {{4, true}, {5, true}, {7, true}, {10, true}}, 1, 0, 0,
         {"watchdog", "failover"}},
    };
    for (const Case& c : cases) {
        auto script = std::make_unique<shelltest::ScriptedApi>();
        script->kind = c.kind;
        script->kindStatus = c.kindStatus;
        script->features = c.features;
        script->initStatus = c.initStatus;
        api = shelltest::Api(std::move(script));
        settings.alwaysWdt = c.alwaysWdt;
        settings.failoverCapable = c.failover;
        auto w = make();
        EXPECT_EQ(hidden(*w), c.hidden + QSet<QString>{"switchtheme"}) << c.what;
        // The pages of hidden entries stay unbuilt once the rest is made.
        StackedPageWidget* stack = w->pageStack();
        stack->buildPendingPagesInTurn();
        for (int turn = 0; turn < 50 && stack->pagesToBuildInTurn() > 0; ++turn) QCoreApplication::processEvents();
        QSet<QString> unbuilt;
        for (const QString& key : c.hidden)
            if (stack->page(key + "Page")->GetCustomWidget()->layout() == nullptr) unbuilt << key;
        EXPECT_EQ(unbuilt, c.hidden) << c.what;
        EXPECT_EQ(stack->pendingPages(), c.hidden.size()) << c.what;
        if (c.kind == 2 && c.kindStatus == 0 && c.initStatus == 0) {
            EXPECT_EQ(api.script->asked, (std::vector<int>{4, 5, 7, 10})) << c.what;
        }
        const QString first = w->sideBar()->getFirstSideBarItemKey();
        EXPECT_EQ(current(*w), first + "Page") << c.what;
        EXPECT_EQ(selected(*w), QStringList{first}) << c.what;
    }
}

// The title bar is the window's own: the window is a frameless top level
// as made, so the program sets no flags after the form is built (that made
// Qt create the native window again and polish every widget a second time).
TEST_F(MainWindowTest, IsAFramelessTopLevelAsMade) {
    auto w = make();
    EXPECT_EQ(w->windowType(), Qt::Window);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(MainWindowTest, RunningWizardOpensOnTheFailoverPage) {
    settings.configStatus = 1;
    auto w = make();
    EXPECT_EQ(current(*w), "failoverPage");
    EXPECT_EQ(selected(*w), QStringList{"failover"});

    settings.failoverCapable = 0;  // ignored without failover
    auto plain = make();
    EXPECT_EQ(current(*plain), "hwinfoPage");
}

TEST_F(MainWindowTest, NotCapableLeavesAnEmptyShell) {
    settings.platformCapable = 0;
    auto w = make();
    EXPECT_FALSE(w->platformCapable());
    EXPECT_EQ(w->titleBar(), nullptr);
    EXPECT_EQ(w->centralWidget(), nullptr);
}

TEST_F(MainWindowTest, CloseHidesAndTheTrayBringsItBackIntact) {
    auto w = make();
    w->sideBar()->notifycurrentWidgetChanged("watchdog");
    w->show();
    QTest::mousePress(w->titleBar()->findChild<TitleButton*>("closeBtn"), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    w->tray()->showAction()->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowState(), Qt::WindowNoState);
    EXPECT_EQ(current(*w), "watchdogPage");
    EXPECT_TRUE(w->centralWidget()->isEnabled());
}

TEST_F(MainWindowTest, MaximiseTwiceReturnsToNormal) {
    auto w = make();
    w->show();
    TitleButton* max = w->titleBar()->findChild<TitleButton*>("maxBtn");
    QTest::mousePress(max, Qt::LeftButton);
    EXPECT_EQ(w->windowState(), Qt::WindowMaximized);
    QTest::mousePress(max, Qt::LeftButton);
    EXPECT_EQ(w->windowState(), Qt::WindowNoState);
}

// The service link repeats its notice while the box is open: one box.
TEST_F(MainWindowTest, HeartbeatLossShowsOneBoxAndDisablesTheContent) {
    auto w = make();
    w->show();
    // Two more notices while the box is open; every box seen is answered
    // by a timer of its own, so boxes that pile up are counted, not hung on.
    QSet<QMessageBox*> boxes;
    QTimer::singleShot(20, [&] {
        emit link.manager.serviceHeartBeatMissing();
        emit link.manager.serviceHeartBeatMissing();
    });
    QTimer closer;
    int looks = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible()) continue;
            boxes.insert(box);
            EXPECT_EQ(box->windowTitle(), "Tesk Korv Suite");
            EXPECT_EQ(box->text(), "Service Not Running, Please Restart The System");
            if (++looks > 5) box->accept();  // after the two notices went out
        }
    });
    closer.start(10);
    emit link.manager.serviceHeartBeatMissing();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(w->heartbeatBoxOpen());
    EXPECT_FALSE(w->centralWidget()->isEnabled());
    EXPECT_FALSE(w->isVisible());  // closed to the tray
}

TEST_F(MainWindowTest, AlwaysShowMarkStoresAndSendsTheSettings) {
    settings.advanced[0] = 0;
    settings.advanced[1] = 1;
    settings.advanced[2] = 120;
    auto w = make();
    w->titleBar()->alwaysShowAction()->trigger();
    EXPECT_EQ(settings.advanced[0], 1);
    const auto sent = link.commands();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], qMakePair(0x30000002, 1));
    EXPECT_TRUE(settings.writes.empty());  // nothing written here
}

TEST_F(MainWindowTest, ServiceNoticesReachTheirTargets) {
    settings.advanced[0] = 0;
    auto w = make();
    emit link.manager.notifyUpdateConfigToolState(7);
    EXPECT_EQ(current(*w), "hwinfoPage");
    emit link.manager.notifyUpdateConfigToolState(8);
    EXPECT_EQ(current(*w), "failoverPage");
    EXPECT_EQ(selected(*w), QStringList{"failover"});
    emit link.manager.notifyUpdateStartupEnable(5);
    EXPECT_TRUE(w->titleBar()->alwaysShowAction()->isChecked());
    emit link.manager.notifyUpdateWdtEnable(1, 90);
    EXPECT_EQ(rec["WatchdogCustomWidget"]->calls, QStringList{"wdt 1 90"});
    w->tray()->viewLogsAction()->trigger();
    EXPECT_EQ(rec["AppMonitorCustomWidget"]->calls, QStringList{"view log"});
    emit link.manager.notifyGetServiceVersionInfo("5.0.0.4");
    EXPECT_EQ(w->tray()->serviceVersionAction()->text(), "Service Version: 5.0.0.4");
}

TEST_F(MainWindowTest, ShowAtStartDecidesTheFirstShow) {
    for (int show : {0, 1}) {
        settings.advanced[0] = show;
        auto w = make();
        w->showApplication();
        EXPECT_EQ(w->isVisible(), show == 1);
    }
}

TEST_F(MainWindowTest, DragMovesByTheRoundedOffset) {
    auto w = make();
    w->move(100, 100);
    w->show();
    const QPoint start = w->pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300.5, 10.4), QPointF(300.5, 10.4), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(340.2, 30.6), QPointF(340.2, 30.6), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.get(), &move);
    EXPECT_EQ(w->pos(), start + QPoint(340 - 301, 31 - 10));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(340, 30), QPointF(340, 30), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w.get(), &release);
    QApplication::sendEvent(w.get(), &move);
    EXPECT_EQ(w->pos(), start + QPoint(340 - 301, 31 - 10));
}

// The first page is on the screen before the others and the tray icon are
// made: shown, the window makes the tray and builds the pages one per turn
// after its first paint; in the tray (nothing to paint) at once, so their
// own start-up still runs. The tray made late is wired as one made at once.
TEST_F(MainWindowTest, OtherPagesAndTheTrayAreMadeAfterTheFirstPaint) {
    struct PaintCount : QObject {
        QWidget* window = nullptr;
        int paints = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window)
                ++paints;
            return false;
        }
    };
    for (int show : {1, 0}) {
        settings.advanced[0] = show;
        auto w = make();
        StackedPageWidget* stack = w->pageStack();
        // The first page is built; the board of the fixture offers no GPIO,
        // fan, USB power or buzzer page, and those wait to be asked for.
        EXPECT_EQ(stack->pendingPages(), 10) << show;
        EXPECT_EQ(stack->pagesToBuildInTurn(), 6) << show;
        EXPECT_EQ(current(*w), "hwinfoPage");
        PaintCount count;
        count.window = w.get();
        qApp->installEventFilter(&count);
        auto trayMade = [&w] { return w->findChild<SystemTrayWidget*>() != nullptr; };
        EXPECT_FALSE(trayMade()) << show;
        w->showApplication();
        EXPECT_EQ(stack->pagesToBuildInTurn(), 6) << show;
        EXPECT_EQ(trayMade(), show == 0);
        int turns = 0;
        int builtBeforePaint = 0;
        bool trayBeforePaint = false;
        QDeadlineTimer deadline(20000);  // bounded, not judged
        while (stack->pagesToBuildInTurn() > 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents();  // one turn
            ++turns;
            if (count.paints == 0) {
                builtBeforePaint = std::max(builtBeforePaint, 6 - stack->pagesToBuildInTurn());
                trayBeforePaint = trayBeforePaint || trayMade();
            }
        }
        qApp->removeEventFilter(&count);
        EXPECT_EQ(stack->pagesToBuildInTurn(), 0) << show << " after " << turns << " turns";
        EXPECT_EQ(stack->pendingPages(), 4) << show;
        EXPECT_GE(turns, 6) << show;  // one page a turn
        if (show == 1) {
            EXPECT_GT(count.paints, 0);
            EXPECT_EQ(builtBeforePaint, 0);
            EXPECT_FALSE(trayBeforePaint);
        }
        EXPECT_EQ(current(*w), "hwinfoPage") << show;
        ASSERT_TRUE(trayMade()) << show;
        SystemTrayWidget* tray = w->findChild<SystemTrayWidget*>();
        EXPECT_EQ(w->tray(), tray);
        EXPECT_TRUE(tray->versionTimer()->isActive()) << show;  // asks the service for its version
        tray->viewLogsAction()->trigger();
        EXPECT_EQ(rec["AppMonitorCustomWidget"]->calls.count("view log"), 1) << show;
        emit link.manager.notifyGetServiceVersionInfo("5.0.0.4");
        EXPECT_EQ(tray->serviceVersionAction()->text(), "Service Version: 5.0.0.4") << show;
    }
}

}  // namespace
