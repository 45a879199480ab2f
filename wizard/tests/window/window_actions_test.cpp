// The window as the operator uses it, with fake devices: the discovery
// page's buttons, Reset, Close, hiding to the tray, dragging, the failover
// page's incorrect-connection notice, and the single-copy start.
#include <sys/wait.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <cstring>

#include "Dialog.h"
#include "Form2.h"
#include "SystemTrayWidget.h"
#include "common/wizard_link_header.h"
#include "pairingtool_start.h"
#include "ui_MainWindow.h"
#include "window_geometry.h"
#include "window_rig.h"
#include "window_test_support.h"

namespace {

using namespace std::chrono_literals;

// Fixture for the tests that drive a whole window. Each test gets a rig of its own, through which
// it adds devices, ticks rows, clicks buttons, advances the time and reads back the commands sent
// and the exits asked for.
class WindowActions : public WindowBoardTest {
protected:
    void SetUp() override {
        WindowBoardTest::SetUp();
        // A failed assertion leaves SetUp before the rig exists. GoogleTest then skips the test
        // body but still runs TearDown, where resetting an empty pointer does nothing.
        ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
        rig = std::make_unique<windowtest::WindowRig>();
    }
    void TearDown() override {
        // The window goes before the board it was set up on, the reverse of SetUp.
        rig.reset();
        WindowBoardTest::TearDown();
    }
    Ui::MainWindow& ui() { return *rig->window().form(); }
    bool nextEnabled() { return ui().pushButton_Next->isEnabled(); }
    bool resetEnabled() { return ui().resetKYBButton->isEnabled(); }

    std::unique_ptr<windowtest::WindowRig> rig;
};

// Next needs at least two ticked rows. Reset is off until the first tick and then stays on, even
// after the last row is unticked, as the final step expects.
TEST_F(WindowActions, NextAndResetFollowTheTickedRows) {
    for (int last : {5, 7, 9, 11}) rig->addDevice(last, "lobby");
    ASSERT_EQ(ui().tableViewKYBDiscovery->model()->rowCount(), 4);
    EXPECT_FALSE(nextEnabled());
    EXPECT_FALSE(resetEnabled());
    struct Step {
        int row;  // ticked or unticked
        bool next, reset;
    } steps[] = {
        {0, false, true}, {1, true, true}, {2, true, true},  {3, true, true},
        {3, true, true},  {2, true, true}, {1, false, true}, {0, false, true},
    };
    // A second tick() on a row unticks it, so the steps climb from one ticked row to four and back
    // to none. Next turns on at step two (two rows) and off at step seven, when one row is left.
    for (const auto& s : steps) {
        rig->tick(s.row);
        EXPECT_EQ(nextEnabled(), s.next) << "row " << s.row;
        EXPECT_EQ(resetEnabled(), s.reset) << "row " << s.row;
    }
    EXPECT_TRUE(rig->engine().configList().isEmpty());
    // With nothing ticked the note that no device was found stays away.
    ui().labelNoKYBFound->show();
    // The label was shown by hand, so the handling of these two toggles is what has to hide it.
    rig->tick(0);
    rig->tick(0);
    EXPECT_TRUE(ui().labelNoKYBFound->isHidden());
}

TEST_F(WindowActions, ResetWithTwoTickedSendsTenToBothAndEmptiesTheLists) {
    rig->addDevice(5, "lobby");
    rig->addDevice(7, "hall");
    rig->tick(0);
    rig->tick(1);
    ASSERT_EQ(rig->engine().configList().size(), 2);
    // A heartbeat entry goes in first, so that the empty list at the end shows that Reset cleared
    // it. The braces zero the other fields, and memcpy takes 32 bytes without a terminating zero.
    PairedInfoStruct down{};
    std::memcpy(down.SelfKybKey, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 32);
    rig->window().tray()->updateHeartBeatMonitorInfo(down);
    ASSERT_EQ(rig->window().tray()->heartBeats().entries().size(), 1);

    rig->click("resetKYBButton");
    rig->advance(3s);
    // The whole list is compared: each device must have received this one command and nothing
    // else.
    EXPECT_EQ(rig->commands(0), QStringList{"state 10"});
    EXPECT_EQ(rig->commands(1), QStringList{"state 10"});
    EXPECT_TRUE(rig->engine().configList().isEmpty());
    EXPECT_TRUE(rig->engine().getKybDiscoveryList()->isEmpty());
    EXPECT_EQ(ui().tableViewKYBDiscovery->model()->rowCount(), 0);
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().pageDiscover);
    EXPECT_TRUE(ui().labelNoKYBFound->isVisible());
    EXPECT_TRUE(ui().labelNoKYBFound->text().contains("No KYB discovered. Follow network instructions."));
    EXPECT_TRUE(rig->window().tray()->heartBeats().entries().isEmpty());
}

// A device of the run in progress is spared its alerts (it has no partner
// yet); once the run has completed or was started over, a partner-down
// report from it shows the red entry and the bell.
TEST_F(WindowActions, TheTrayWatchesTheDevicesOnceTheirRunHasEnded) {
    rig->addDevice(5, "lobby");
    rig->addDevice(7, "hall");
    rig->tick(0);
    rig->tick(1);
    rig->walkToFailoverPage();
    auto partnerDown = [&](int device) {
        PairedInfoStruct down{};
        down.ipAddress = device == 0 ? 0x7f000005 : 0x7f000007;
        std::memcpy(down.SelfKybKey, rig->key(device).toLatin1().constData(), 32);
        std::memcpy(down.PairedKYBKey, rig->key(1 - device).toLatin1().constData(), 32);
        emit rig->engine().signalHeartBeatStatus(down);
        return rig->window().tray()->bellShown();
    };
    EXPECT_FALSE(partnerDown(0)) << "during the run";
    ASSERT_TRUE(rig->runToCompleted());
    EXPECT_TRUE(partnerDown(1)) << "after completion";

    rig->click("pushButtonSummaryStartOver");
    rig->advance(2s);
    // The start-over emptied the discovery table: the devices announce again.
    rig->announce(0, 0, 1, 1);
    // Both devices have to be back in the table before their rows can be ticked for the second
    // run.
    rig->announce(1, 0, 1, 1);
    rig->tick(0);
    rig->tick(1);
    rig->click("pushButton_Next");
    // Without this check the next expectation could pass merely because no second run had started.
    ASSERT_NE(rig->engine().machineStateName(), "Discovery") << "the second run began";
    // The bell was showing after the first run, so a false here also requires that it has gone out
    // since.
    EXPECT_FALSE(partnerDown(0)) << "in the second run";
    rig->click("primaryStartover");
    rig->advance(2s);
    EXPECT_TRUE(partnerDown(0)) << "after Start Over";
}

TEST_F(WindowActions, CloseSendsPortSixThenStateNineToEveryDeviceAndExits) {
    rig->addDevice(5, "lobby");
    rig->addDevice(7, "hall");
    rig->tick(0);
    rig->tick(1);
    rig->click("pushButton_Next");
    ASSERT_EQ(ui().stackedWidget->currentWidget(), ui().pagePrimaryConfigure);
    rig->advance(2s);
    rig->click("closebutton");
    // Close does not exit at once: the exit is recorded only after time has advanced. One entry of
    // 0 below means a single exit with code 0.
    EXPECT_TRUE(rig->exits.empty());  // the devices get their commands first
    rig->advance(1s);
    EXPECT_EQ(rig->exits, std::vector<int>{0});
    for (int i : {0, 1}) {
        // The primary checks keep running on the wizard's timer meanwhile.
        const QStringList got = rig->commands(i);
        // indexOf gives the first position, or -1 when the command was never sent. Requiring more
        // than 0 therefore rejects both "never sent" and "sent first", and "state 9" must then
        // come after it, which -1 can not satisfy.
        const auto port6 = got.indexOf("port 6");
        EXPECT_EQ(got.value(0), "state 8") << got.join(", ").toStdString();
        EXPECT_GT(port6, 0) << got.join(", ").toStdString();
        EXPECT_GT(got.indexOf("state 9"), port6) << got.join(", ").toStdString();
    }
    EXPECT_TRUE(rig->window().isHidden());
}

TEST_F(WindowActions, MinimiseAndCloseRequestsHideToTheTray) {
    rig->click("minimizeButton");
    EXPECT_TRUE(rig->window().isHidden());
    rig->window().showApplicationEvent();
    EXPECT_TRUE(rig->window().isVisible());
    // QWidget::close() returns false when the close event is not accepted.
    EXPECT_FALSE(rig->window().close());  // the request is refused, the window hidden
    EXPECT_TRUE(rig->window().isHidden());
    // Hiding by either route must not ask the application to exit.
    EXPECT_TRUE(rig->exits.empty());
}

TEST_F(WindowActions, DraggingMovesTheWindowWithThePointer) {
    MainWindow& w = rig->window();
    w.move(200, 100);
    const QPoint start = w.pos();
    // Builds a mouse event and delivers it at once. The global position is worked out from where
    // the window is at that moment, so the same local point means another screen point after the
    // window has moved.
    auto send = [&](QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, local, w.mapToGlobal(local), button, held, {});
        QCoreApplication::sendEvent(&w, &e);
    };
    // The pointer goes from (100, 10) to (130, 15) inside the window, so the window has to follow
    // by (30, 5). The release is sent at the same local point, now 30 and 5 further on the screen,
    // and must not move the window again.
    send(QEvent::MouseButtonPress, {100, 10}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {130, 15}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {130, 15}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.pos(), start + QPoint(30, 5));
    send(QEvent::MouseMove, {160, 25}, Qt::NoButton, Qt::NoButton);  // released: stays
    EXPECT_EQ(w.pos(), start + QPoint(30, 5));
}

TEST_F(WindowActions, BothPortsPluggedOnTheFailoverPageShowTheNoticeUntilThePortsChange) {
    rig->addDevice(5, "lobby");
    rig->addDevice(7, "hall");
    rig->tick(0);
    rig->tick(1);
    rig->walkToFailoverPage();
    ASSERT_EQ(ui().stackedWidget->currentWidget(), ui().pageFailOverConfigure);
    ASSERT_TRUE(rig->engine().isActive("EDID2Config")) << rig->engine().activeStateName().toStdString();
    Dialog* dialog = rig->window().messageDialog();
    // Four seconds pass without a notice first, so the one below comes from the changed
    // announcement and not from time spent on the page.
    rig->advance(4s);
    EXPECT_TRUE(dialog->isHidden());

    // This announcement and the one that ends the notice differ only in the third number: 3 brings
    // the dialog up, 1 takes it away.
    rig->announce(0, 1, 3, 1);
    rig->advance(4s);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLabel*>("label")->text(), "InCorrect Connections.\n Follow the animations");

    rig->announce(0, 1, 1, 1);
    rig->advance(4s);
    EXPECT_TRUE(dialog->isHidden());
}

// The failover page with nobody at the cables: after a minute the window
// says what the step waits for, above the pages; Start Over takes it away.
TEST_F(WindowActions, AStepWithoutProgressForAMinuteShowsWhatItWaitsFor) {
    rig->addDevice(5, "lobby");
    rig->addDevice(7, "hall");
    rig->tick(0);
    rig->tick(1);
    rig->walkToFailoverPage();
    ASSERT_TRUE(rig->engine().isActive("EDID2Config"));
    QLabel* notice = ui().labelWaitNotice;
    EXPECT_TRUE(notice->isHidden());
    // Both devices announce before every two-second step, so they stay heard from while nothing
    // about their connections changes. The span is covered in whole steps: 50 s makes 25 rounds,
    // 14 s makes 7.
    const auto keepAnnouncing = [&](std::chrono::seconds span) {
        for (auto t = 0s; t < span; t += 2s) {
            rig->announce(0, 1, 1, 1);
            rig->announce(1, 3, 1, 1);
            rig->advance(2s);
        }
    };
    keepAnnouncing(50s);
    EXPECT_TRUE(notice->isHidden());
    // The two spans add up to 64 s, which puts the first check below the minute and the second
    // above it.
    keepAnnouncing(14s);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "No progress for a minute. Waiting for:\n"
                              "HDMI port 2 of KYB(127.0.0.7) to be connected to the display of KYB(127.0.0.5)\n"
                              "Wait, or choose Start Over or Close.");
    // The notice must leave the current page in place instead of switching to another one.
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().pageFailOverConfigure);
    rig->click("pushButtonStartFromOverFailover");
    EXPECT_TRUE(notice->isHidden());
}

TEST_F(WindowActions, APrimaryScreenChangeCentresTheWindowOnIt) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    MainWindow& w = rig->window();
    w.move(500, 400);
    // The signal is emitted by hand with the screen's present geometry, so the window's handler
    // runs although the screen has not changed.
    emit screen->geometryChanged(screen->geometry());
    // After a screen change both sides use 70 %, fractions dropped, unlike the 80 % height that
    // window_form_test.cpp expects of windowGeometryFor.
    EXPECT_EQ(w.minimumSize(), QSize(int(available.width() * 0.7), int(available.height() * 0.7)));
    EXPECT_EQ(w.maximumSize(), available.size());
    EXPECT_TRUE(w.isFullScreen());
    EXPECT_EQ(w.pos(), centredIn(available, w.size()));
}

// The saved topology list when its file cannot be written: the schema it is
// checked against before every write is gone (which stops root too).
class SavedListUnwritable : public WindowActions {
protected:
    void SetUp() override {
        WindowActions::SetUp();
        // The order matters: the old window goes, the list is written while the schema still
        // exists, a new window starts and shows its two rows, and only then is the schema removed.
        // From there on every write of the list fails.
        rig.reset();
        touch(folder + "/a.png");
        touch(folder + "/b.png");
        data::XMLReadWriteController::Inst()->setImagedatalist({picture("a.png"), picture("b.png")});
        ASSERT_TRUE(data::XMLReadWriteController::Inst()->writeXML(XMLFileType::SAVED_TOPOLOGY));
        // The file's bytes are kept, so that a later comparison notices any rewriting and not just
        // changed names.
        listFile = read(folder + "/ImageSetting.xml");
        rig = std::make_unique<windowtest::WindowRig>();
        ASSERT_EQ(ui().listWidget->count(), 2);
        std::filesystem::remove(schema);
    }
    Form2* row(int i) { return static_cast<Form2*>(ui().listWidget->itemWidget(ui().listWidget->item(i))); }
    std::vector<std::string> names(const QList<ImageData>& list) {
        std::vector<std::string> n;
        for (const ImageData& d : list) n.push_back(d.name);
        return n;
    }
    // What the window holds is what the file holds, and a restart shows it.
    void expectListAsStored() {
        const std::vector<std::string> stored{"a.png", "b.png"};
        EXPECT_EQ(names(rig->window().images()), stored);
        EXPECT_EQ(names(data::XMLReadWriteController::Inst()->getImagedatalist()), stored);
        EXPECT_EQ(read(folder + "/ImageSetting.xml"), listFile);
        wizardtest::pump();
        EXPECT_EQ(ui().listWidget->count(), 2);
        std::filesystem::copy_file(WIZARD_SCHEMA, schema);
        rig.reset();
        rig = std::make_unique<windowtest::WindowRig>();
        EXPECT_EQ(names(rig->window().images()), stored);
        ASSERT_EQ(ui().listWidget->count(), 2);
        EXPECT_EQ(row(0)->form().label->text().toStdString(), "a.png");
    }
    std::string listFile;
};

TEST_F(SavedListUnwritable, ARenameIsUndone) {
    Form2* first = row(0);
    first->on_rename_clicked();
    // The name is typed without an ending, and the file that must not be left behind is c.png.
    // Undoing the rename covers the label, the picture on disk and the stored list.
    first->form().lineEdit->setText("c");
    first->on_lineEdit_editingFinished();
    EXPECT_EQ(first->form().label->text().toStdString(), "a.png");
    EXPECT_TRUE(std::filesystem::exists(folder + "/a.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/c.png"));
    expectListAsStored();
}

TEST_F(SavedListUnwritable, ASavedPictureGetsNoRow) {
    // The picture is saved but its record can not be, so the window must still hold the two old
    // names and two rows.
    rig->window().saveTopologyImage();
    expectListAsStored();
}

// The second copy, while another process holds the lock.
class StartUp : public WindowBoardTest {};

TEST_F(StartUp, ASecondCopyShowsTheBoxAndStartsNothing) {
    // Two pipes keep the processes in step: on "held" the child tells whether it got the lock, and
    // on "done" it waits until the test lets it go.
    int held[2], done[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs neither the fixture's teardown nor the lock's
    // destructor. It closes its own copy of done's write end, or its read would never see the end
    // of the pipe.
    if (child == 0) {
        ::close(held[0]);
        ::close(done[1]);
        QLockFile lock(pairingtool::lockPath());
        char c = lock.tryLock(1000) ? 'L' : 'F';
        (void)!::write(held[1], &c, 1);
        (void)!::read(done[0], &c, 1);  // until the test closes its end
        ::_exit(0);                     // the lock file stays behind
    }
    ::close(held[1]);
    ::close(done[0]);
    char c = 0;
    // Blocks until the child has reported. As the test closed its own write end, a child that died
    // early gives 0 here instead of a hang.
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');

    const WindowHooks saved = windowHooks();
    QStringList boxes;
    // Title and text are joined with a bar, so the expected string starting with "|" means an
    // empty title.
    windowHooks().warning = [&](const QString& title, const QString& text) { boxes << title + "|" + text; };
    QLockFile lock(pairingtool::lockPath());
    EXPECT_EQ(pairingtool::start(lock), nullptr);
    EXPECT_EQ(boxes, QStringList{"|You already have this app running.\r\nOnly one instance is allowed."});
    // The refusal has to come before logging starts, so not even the log folder appears.
    EXPECT_FALSE(std::filesystem::exists(folder + "/logs"));

    ::close(done[1]);
    int status = 0;
    // The child has to be reaped before the lock is tried: until then its process id still exists,
    // and a lock file naming a live process does not count as stale.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The copy that held it is gone: its lock is taken over.
    EXPECT_TRUE(pairingtool::takeSingleCopyLock(lock));
    // Still the one box from before: taking over the lock shows no second warning.
    EXPECT_EQ(boxes.size(), 1);
    lock.unlock();
    windowHooks() = saved;
    ::close(held[0]);
}

}  // namespace
