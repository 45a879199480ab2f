// Every way out of the program gives the devices back: the close button,
// the tray's Exit and SIGTERM release a run's devices within the close's
// second; the close waits (with a way to leave at once) for a device still
// rebooting out of persistent display. Next asks before it removes a
// pairing the ticked devices hold.
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStackedWidget>

#include "WizardController.h"
#include "common/unix_signals.h"
#include "common/wizard_link_header.h"
#include "pairingtool_start.h"
#include "ui_MainWindow.h"
#include "window_rig.h"
#include "window_test_support.h"

namespace {

using namespace std::chrono_literals;

class WaysOut : public WindowBoardTest {
protected:
    void SetUp() override {
        WindowBoardTest::SetUp();
        ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
        rig = std::make_unique<windowtest::WindowRig>();
    }
    void TearDown() override {
        rig.reset();
        WindowBoardTest::TearDown();
    }
    Ui::MainWindow& ui() { return *rig->window().form(); }
    // The way out as the operator or the host gives it.
    void leave(const std::string& way) {
        if (way == "close") {
            rig->click("closebutton");
        } else if (way == "tray") {
            for (QAction* action : rig->window().findChildren<QAction*>())
                if (action->text() == QStringLiteral("Exit")) action->trigger();
        } else {
            // The program's own signal wiring, SIGTERM as a log-out sends it.
            const auto before = qApp->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly);
            catchUnixSignals({SIGTERM});
            pairingtool::endOnUnixSignals(rig->window());
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
            for (int i = 0; i < 20; ++i) wizardtest::pump();
            ::signal(SIGTERM, SIG_DFL);
            // Its reader goes with this window, or a later test's signal
            // could be read by it.
            for (QSocketNotifier* n : qApp->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
                if (!before.contains(n)) delete n;
        }
    }
    // Two devices under configuration, A (127.0.0.5) in `modeA`.
    void startRun(int modeA) {
        rig->addDevice(5, "lobby", 1, modeA);
        rig->addDevice(7, "hall");
        rig->tick(0);
        rig->tick(1);
        rig->click("pushButton_Next");
        ASSERT_EQ(ui().stackedWidget->currentWidget(), ui().pagePrimaryConfigure);
        rig->advance(2s);
    }

    std::unique_ptr<windowtest::WindowRig> rig;
};

class EveryWayOut : public WaysOut, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryWayOut, ReleasesTheDevicesWithinTheClosesSecond) {
    ASSERT_NO_FATAL_FAILURE(startRun(1));
    ASSERT_NO_FATAL_FAILURE(leave(GetParam()));
    EXPECT_TRUE(rig->exits.empty());  // the devices get their commands first
    rig->advance(1s);
    EXPECT_EQ(rig->exits, std::vector<int>{0});
    for (int i : {0, 1}) {
        const QStringList got = rig->commands(i);
        const auto port6 = got.indexOf("port 6");
        EXPECT_GT(port6, 0) << got.join(", ").toStdString();
        EXPECT_GT(got.indexOf("state 9"), port6) << got.join(", ").toStdString();
    }
    EXPECT_TRUE(rig->window().isHidden());
}

INSTANTIATE_TEST_SUITE_P(Ways, EveryWayOut, ::testing::Values("close", "tray", "signal"));

// A is told to leave persistent display and is rebooting (silent, its last
// record mode 3) when the program is asked to end.
class EndDuringAReboot : public WaysOut, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndDuringAReboot, TheCloseWaitsForTheDeviceUnlessToldNotTo) {
    ASSERT_NO_FATAL_FAILURE(startRun(3));
    ASSERT_TRUE(rig->commands(0).contains("port 3")) << rig->commands(0).join(", ").toStdString();
    const std::string how = GetParam();
    if (how == "signal half a second after close") {
        // Inside the release's second: the end comes with that second.
        ASSERT_NO_FATAL_FAILURE(leave("close"));
        rig->advance(500ms);
        ASSERT_NO_FATAL_FAILURE(leave("signal"));
        EXPECT_TRUE(rig->exits.empty());
        rig->advance(500ms);
        EXPECT_EQ(rig->exits, std::vector<int>{0});
        EXPECT_FALSE(rig->commands(0).contains("port 4"));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(leave(how == "signal" ? "signal" : "close"));
    rig->advance(1s);
    if (how == "signal") {
        // A host going down waits for nobody.
        EXPECT_EQ(rig->exits, std::vector<int>{0});
        EXPECT_FALSE(rig->commands(0).contains("port 4"));
        return;
    }
    rig->advance(5s);
    EXPECT_TRUE(rig->exits.empty());
    EXPECT_TRUE(rig->window().notice()->isVisible());
    EXPECT_EQ(rig->window().notice()->text(),
              "KYB(127.0.0.5) rebooting: the wizard closes once Persistent Display Emulation is back on.\n"
              "Close again to leave now: KYB(127.0.0.5) would stay without Persistent Display Emulation.");
    if (how == "signal during the wait") {
        ASSERT_NO_FATAL_FAILURE(leave("signal"));
        EXPECT_EQ(rig->exits, std::vector<int>{0});
        EXPECT_FALSE(rig->commands(0).contains("port 4"));
        return;
    }
    if (how == "close again") {
        rig->click("closebutton");
        EXPECT_EQ(rig->exits, std::vector<int>{0});
        EXPECT_FALSE(rig->commands(0).contains("port 4"));
        return;
    }
    // Back from the reboot: persistent display on again, then the end
    // once A is heard back in it.
    rig->announce(0, 2, 1, 1);
    rig->advance(2s);
    EXPECT_TRUE(rig->commands(0).contains("port 4")) << rig->commands(0).join(", ").toStdString();
    EXPECT_FALSE(rig->commands(1).contains("port 4"));
    rig->announce(0, 7, 1, 3);
    rig->advance(2s);
    EXPECT_EQ(rig->exits, std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Ways, EndDuringAReboot,
                         ::testing::Values("heard again", "close again", "signal", "signal half a second after close",
                                           "signal during the wait"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A is back in mode 1 from its reboot out of persistent display, then
// silent from just before Close: the give-back Close itself sends is owed,
// and Close waits for A to take it, naming A, within its bound.
TEST_F(WaysOut, CloseWaitsForTheGiveBackItSent) {
    ASSERT_NO_FATAL_FAILURE(startRun(3));
    ASSERT_TRUE(rig->commands(0).contains("port 3")) << rig->commands(0).join(", ").toStdString();
    rig->announce(0, 2, 1, 1);
    rig->advance(1s);
    rig->device(0).fault = wizardtest::FakeDevice::Fault::Silence;
    ASSERT_NO_FATAL_FAILURE(leave("close"));
    rig->advance(10s);
    EXPECT_TRUE(rig->exits.empty());
    EXPECT_EQ(rig->window().notice()->text(),
              "Persistent Display Emulation is being given back to KYB(127.0.0.5): the wizard closes once it is taken.\n"
              "Close again to leave now: KYB(127.0.0.5) would stay without Persistent Display Emulation.");
    rig->device(0).fault = wizardtest::FakeDevice::Fault::None;
    rig->advance(2s);
    EXPECT_TRUE(rig->commands(0).contains("port 4")) << rig->commands(0).join(", ").toStdString();
    // Taken: A reboots into it; the give-back is whole once A is heard
    // back in it, state 7 taken.
    EXPECT_TRUE(rig->exits.empty());
    EXPECT_EQ(rig->window().notice()->text(),
              "KYB(127.0.0.5) rebooting: the wizard closes once Persistent Display Emulation is back on.\n"
              "Close again to leave now: KYB(127.0.0.5) would stay without Persistent Display Emulation.");
    rig->announce(0, 7, 1, 3);
    rig->advance(2s);
    EXPECT_TRUE(rig->commands(0).contains("state 7")) << rig->commands(0).join(", ").toStdString();
    EXPECT_EQ(rig->exits, std::vector<int>{0});
}

// As measured: Start Over during A's reboot out of persistent display; A,
// back in mode 1, takes no command for 50 s and the link gives up on its
// give-back. A still owes nothing less: the screen says it has not taken
// it, and Close, 3 s later, gives it again, waits for it naming A, and ends
// once A takes it.
TEST_F(WaysOut, AGiveBackTheLinkGaveUpOnIsStillOwedAtClose) {
    ASSERT_NO_FATAL_FAILURE(startRun(3));
    ASSERT_TRUE(rig->commands(0).contains("port 3")) << rig->commands(0).join(", ").toStdString();
    rig->click("primaryStartover");
    rig->device(0).fault = wizardtest::FakeDevice::Fault::Silence;
    const qsizetype mark = rig->device(0).received.size();
    rig->announce(0, 0, 1, 1);
    rig->advance(52s);
    // A's commands (the release, then the give-back behind it) were sent
    // on until the give-up.
    EXPECT_GE(rig->device(0).received.size() - mark, 100) << rig->commands(0).join(", ").toStdString();
    EXPECT_EQ(rig->engine().owedPersistentDisplay(), QStringList{"KYB(127.0.0.5)"});
    EXPECT_EQ(rig->window().notice()->text(),
              "KYB(127.0.0.5) has not taken Persistent Display Emulation back: it is given again once it answers");
    rig->advance(3s);
    ASSERT_NO_FATAL_FAILURE(leave("close"));
    rig->advance(5s);
    EXPECT_TRUE(rig->exits.empty());
    EXPECT_EQ(rig->window().notice()->text(),
              "Persistent Display Emulation is being given back to KYB(127.0.0.5): the wizard closes once it is taken.\n"
              "Close again to leave now: KYB(127.0.0.5) would stay without Persistent Display Emulation.");
    rig->device(0).fault = wizardtest::FakeDevice::Fault::None;
    rig->advance(2s);
    rig->announce(0, 7, 1, 3);
    rig->advance(2s);
    EXPECT_EQ(rig->exits, std::vector<int>{0});
    EXPECT_TRUE(rig->engine().owedPersistentDisplay().isEmpty());
}

// A was never sent the order to leave persistent display (silent from
// Next, the order queued behind its first command): it never left it and
// owes nothing once Close drops the order unsent; Close does not wait for
// it, and the order is not sent as the wizard ends.
TEST_F(WaysOut, CloseWaitsForNoDeviceThatNeverLeftPersistentDisplay) {
    rig->addDevice(5, "lobby", 1, 3);
    rig->addDevice(7, "hall");
    rig->tick(0);
    rig->tick(1);
    rig->device(0).fault = wizardtest::FakeDevice::Fault::Silence;
    rig->click("pushButton_Next");
    rig->advance(2s);
    ASSERT_TRUE(rig->commands(0).contains("state 8")) << rig->commands(0).join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(leave("close"));
    EXPECT_TRUE(rig->engine().owedPersistentDisplay().isEmpty());
    rig->advance(1s);
    EXPECT_EQ(rig->exits, std::vector<int>{0});
    EXPECT_FALSE(rig->commands(0).contains("port 3")) << rig->commands(0).join(", ").toStdString();
}

// B falls silent at Close; A is rebooting out of persistent display and is
// heard again 15 s later: once A has it back nothing is owed, and Close ends
// though B's release commands are still unanswered.
TEST_F(WaysOut, CloseEndsOnceNothingIsOwedThoughASilentDeviceHoldsItsCommands) {
    ASSERT_NO_FATAL_FAILURE(startRun(3));
    ASSERT_TRUE(rig->commands(0).contains("port 3")) << rig->commands(0).join(", ").toStdString();
    rig->device(1).fault = wizardtest::FakeDevice::Fault::Silence;
    ASSERT_NO_FATAL_FAILURE(leave("close"));
    rig->advance(15s);
    ASSERT_TRUE(rig->exits.empty());
    EXPECT_EQ(rig->window().notice()->text(),
              "KYB(127.0.0.5) rebooting: the wizard closes once Persistent Display Emulation is back on.\n"
              "Close again to leave now: KYB(127.0.0.5) would stay without Persistent Display Emulation.");
    rig->announce(0, 2, 1, 1);
    rig->advance(3s);
    EXPECT_TRUE(rig->commands(0).contains("port 4")) << rig->commands(0).join(", ").toStdString();
    rig->announce(0, 7, 1, 3);
    rig->advance(2s);
    EXPECT_FALSE(WizardController::getInst()->getHandler()->queuedCommands().isEmpty());  // B's, unanswered
    EXPECT_EQ(rig->exits, std::vector<int>{0});
}

// While Close waits, the window takes Close again and Start Over only;
// Start Over cancels the close: the program goes on, its controls back.
TEST_F(WaysOut, StartOverDuringClosesWaitCancelsIt) {
    ASSERT_NO_FATAL_FAILURE(startRun(3));
    ASSERT_TRUE(rig->commands(0).contains("port 3")) << rig->commands(0).join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(leave("close"));
    rig->advance(3s);
    ASSERT_TRUE(rig->exits.empty());
    for (QWidget* w : std::initializer_list<QWidget*>{ui().pushButton_Next, ui().resetKYBButton, ui().tableViewKYBDiscovery,
                                                      ui().checkBoxConfirmPrimaryConnections,
                                                      ui().pushButtonNextOnPrimaryConfig, ui().listWidget})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(ui().primaryStartover->isEnabled());
    rig->click("primaryStartover");
    EXPECT_FALSE(rig->engine().closing());
    EXPECT_TRUE(ui().tableViewKYBDiscovery->isEnabled());
    EXPECT_TRUE(ui().listWidget->isEnabled());
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().pageDiscover);
    // Past the close's bound, A back from its reboot: given back, no end.
    rig->announce(0, 2, 1, 1);
    rig->advance(130s);
    EXPECT_TRUE(rig->exits.empty());
    EXPECT_TRUE(rig->commands(0).contains("port 4")) << rig->commands(0).join(", ").toStdString();
    EXPECT_FALSE(rig->commands(1).contains("port 4"));
}

// A signal inside the release's first second is an end the operator cannot
// take back: Start Over in that second cancels no close, and the program
// ends with the second.
TEST_F(WaysOut, StartOverAfterASignalDoesNotKeepTheProgram) {
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "close, signal, Start Over" : "signal, Start Over");
        rig.reset();
        rig = std::make_unique<windowtest::WindowRig>();
        ASSERT_NO_FATAL_FAILURE(startRun(3));
        if (closedFirst) {
            ASSERT_NO_FATAL_FAILURE(leave("close"));
            rig->advance(300ms);
        }
        ASSERT_NO_FATAL_FAILURE(leave("signal"));
        rig->advance(300ms);
        ASSERT_TRUE(rig->exits.empty());
        ASSERT_TRUE(ui().primaryStartover->isEnabled());
        rig->click("primaryStartover");
        EXPECT_TRUE(rig->engine().closing());
        rig->advance(1s);
        EXPECT_EQ(rig->exits, std::vector<int>{0});
        EXPECT_FALSE(rig->commands(0).contains("port 4")) << rig->commands(0).join(", ").toStdString();
    }
}

// Next sends state 8, which clears the pair tables: asked first, with
// Cancel, only when a ticked device announces a pairing (state 6).
TEST_F(WaysOut, NextAsksBeforeItRemovesAPairing) {
    struct Case {
        int stateA, stateB;
        bool answer;
        const char* asked;  // nullptr: no question
    } cases[] = {
        {0, 0, false, nullptr},
        {6, 0, false, "KYB(127.0.0.5):\nthe current pairing of these devices will be removed."},
        {6, 6, true, "KYB(127.0.0.5), KYB(127.0.0.7):\nthe current pairing of these devices will be removed."},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        rig.reset();
        rig = std::make_unique<windowtest::WindowRig>();
        QStringList asked;
        windowHooks().confirm = [&](const QString& title, const QString& text) {
            asked << title + " | " + text;
            return c.answer;
        };
        rig->addDevice(5, "lobby");
        rig->addDevice(7, "hall");
        rig->announce(0, c.stateA, 1, 1);
        rig->announce(1, c.stateB, 1, 1);
        rig->tick(0);
        rig->tick(1);
        rig->click("pushButton_Next");
        rig->advance(1s);
        EXPECT_EQ(asked, c.asked ? QStringList{QStringLiteral("KYB Pairing | ") + c.asked} : QStringList{});
        const bool goesOn = !c.asked || c.answer;
        EXPECT_EQ(ui().stackedWidget->currentWidget(), goesOn ? ui().pagePrimaryConfigure : ui().pageDiscover);
        for (int i : {0, 1}) EXPECT_EQ(rig->commands(i).contains("state 8"), goesOn) << i;
        if (!goesOn) {
            EXPECT_EQ(rig->engine().machineStateName(), "Discovery");
        }
    }
}

}  // namespace
