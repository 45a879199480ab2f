// The page and its head on the offscreen platform, wired as the page frame
// wires them, against a store that counts its writes and a service link
// whose commands are read back.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "AppPlayerfailovercontroller.h"
#include "DiagramCards.h"
#include "FailoverCustomWidget.h"
#include "FailoverPariedLine.h"
#include "FailoverTopRightWidget.h"
#include "TeskButton.h"
#include "TeskSwitch.h"
#include "failover_test_support.h"

using failovertest::entry;
using failovertest::key;
using playerfailover::AppPlayerfailovercontroller;

namespace {

// A Qt message handler is a plain function and cannot carry a Page, so the lines live in one
// static list shared by the tests. Each Page empties it at its start.
QStringList& logged() {
    static QStringList lines;
    return lines;
}

void capture(QtMsgType, const QMessageLogContext&, const QString& text) { logged().append(text); }

constexpr uint32_t kOwn = 0x0A000001, kPartner = 0x0A000002;

// The member order matters. The store, the link and the machine id come first, so they are ready
// when the page is built and outlive the page and head that hold pointers to them.
struct Page {
    failovertest::FakeSettings store;
    failovertest::Link link;
    uint32_t address = 0;
    QString ownKey = failovertest::setMachineId("failover-page-board");
    std::unique_ptr<FailoverCustomWidget> page;
    std::unique_ptr<FailoverTopRightWidget> head;

    explicit Page(std::function<void(failovertest::FakeSettings&)> setup = {}) {
        // The store has to be filled before the page is built, because the start view depends on
        // what it holds.
        if (setup) setup(store);
        logged().clear();
        // Installed ahead of the page so that lines logged during its construction are caught.
        qInstallMessageHandler(capture);
        page = std::make_unique<FailoverCustomWidget>(&store, &link.manager, [this] { return address; });
        head = std::make_unique<FailoverTopRightWidget>(nullptr, &link.manager);
        failovertest::wireLikeFrame(page.get(), head.get(), &store, &link.manager);
        page->resize(1280, 646);
        page->show();
        head->show();
        (void)link.sent();  // the list requests of the start
    }
    // Runs before the members are destroyed, so messages from their teardown go to the default
    // handler again.
    ~Page() { qInstallMessageHandler(nullptr); }
    TeskSwitch* enable() const { return head->enableSwitch(); }
    // The partner stands first and this device second, so a test can tell whether the page has
    // rotated the list. Each entry's paired key is the other one's own key.
    QList<PairedInfoStruct> pair() const {
        return {entry(key('f'), ownKey.toLatin1(), kPartner, 1), entry(ownKey.toLatin1(), key('f'), kOwn, 1)};
    }
    void state(int s) {
        // As the service link delivers a state notice.
        if (s == 8 || s == 9) {
            // 8 and 9 travel on the configuration notice alone.
            emit link.manager.notifyUpdateConfigToolState(s);
            return;
        }
        emit link.manager.notifyUpdateKYBState(s);
        // 6 and 10 go out on both notices, the KYB one first, so handlers of either kind see them.
        if (s == 6 || s == 10) emit link.manager.notifyUpdateConfigToolState(s);
    }
};

}  // namespace

TEST(FailoverPage, StartViews) {
    const auto saved = [](failovertest::FakeSettings& s) {
        s.saved = {entry(key('a'), key('b')), entry(key('b'), key('a'))};
    };
    // The first row shows that a stored 0 keeps view 0 although state 6 and a saved list are
    // there. A null log means that no line is looked for.
    struct Case {
        int value, configStatus, state;
        bool withSaved;
        int view;
        bool switchOn, switchEnabled;
        const char* log;
    } cases[] = {
        {0, 1, 6, true, 0, false, false, nullptr},
        {1, 1, 0, false, 1, true, false, nullptr},
        {1, 0, 6, true, 2, true, true, nullptr},
        {1, 0, 6, false, 0, true, true, "ConfigToolState is CONFIG_END"},
    };
    for (const auto& c : cases) {
        Page p([&](failovertest::FakeSettings& s) {
            s.value = c.value;
            s.configStatus = c.configStatus;
            s.state = c.state;
            if (c.withSaved) saved(s);
        });
        EXPECT_EQ(p.page->getStackedWidgetIndex(), c.view) << c.value << c.configStatus << c.state;
        EXPECT_EQ(p.enable()->isChecked(), c.switchOn);
        // The switch is locked in the two rows with configStatus 1, whether it is on or off;
        // wireLikeFrame reads that status once at the start.
        EXPECT_EQ(p.enable()->isEnabled(), c.switchEnabled);
        if (c.log) {
            EXPECT_TRUE(logged().contains(c.log));
        }
        // The saved list drawn (this device not in it: order kept).
        EXPECT_EQ(p.page->deviceCards().size(), c.view == 2 ? 2 : 0);
    }
}

TEST(FailoverPage, PairTableDrawsThisDeviceFirstAndFollowsLiveData) {
    Page p([](failovertest::FakeSettings& s) { s.value = 1; });
    // The controller is a single shared object, so the spy sees what the page hands on to the tray
    // and not just the page's own signal.
    QSignalSpy tray(AppPlayerfailovercontroller::getInst(),
                    &AppPlayerfailovercontroller::SystraySetHeartBeatMonitorList);
    // The order is that of a real set-up: 8 empties the chain, the pair table fills it, 9 ends the
    // configuration on view 0, and 6 draws the diagram.
    p.state(8);
    emit p.link.manager.signalSetPairedInfo(p.pair());
    p.state(9);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 0);
    // Set before the notice, so that reading the current state while it is handled gives 6 as
    // well.
    p.store.state = 6;
    p.state(6);
    ASSERT_EQ(p.page->getStackedWidgetIndex(), 2);
    ASSERT_EQ(p.page->pairedList().size(), 2);
    // pair() lists the partner first, so this holds only after the rotation to this device's key.
    EXPECT_EQ(playerfailover::ownKeyOf(p.page->pairedList()[0]), p.ownKey);
    ASSERT_EQ(p.page->deviceCards().size(), 2);
    // The pointer is used through all the changes below, which relies on live data updating the
    // cards in place instead of building new ones.
    auto* self = p.page->deviceCards()[0];
    EXPECT_TRUE(self->deviceInfo()->hostLabel()->isVisible());
    EXPECT_EQ(self->deviceInfo()->ipLabel()->text(), "10.0.0.1");
    EXPECT_EQ(self->deviceInfo()->indicator()->status(), 0);
    ASSERT_FALSE(tray.isEmpty());
    EXPECT_EQ(tray.last()[0].value<QList<HeartBeatMonitor>>().size(), 2);

    // The partner falls silent: this device takes over, yellow.
    auto silent = p.pair();
    silent[0].heartbeatStatus = 0;
    // Reports are matched by key and may be partial. This device is not in this one and keeps its
    // status 1, and the entry for z belongs to no card and is passed over.
    emit AppPlayerfailovercontroller::getInst()->heartBeatMonitorListChanged({silent[0], entry(key('z'), "", 9, 0)});
    EXPECT_EQ(self->deviceInfo()->indicator()->status(), 1);
    EXPECT_EQ(p.page->deviceCards()[1]->deviceInfo()->indicator()->status(), 2);
    // The solid line in this colour marks a link in use for a takeover; with the network down the
    // same link is dashed.
    EXPECT_EQ(p.page->failoverLinks()[0]->colour(), QColor(250, 229, 125));
    EXPECT_EQ(p.page->failoverLinks()[0]->style(), Qt::SolidLine);

    // A device record moves the partner's address; a foreign one changes nothing.
    KYBDetail moved;
    moved.address = 0x0A000009;
    // Exactly 32 bytes are copied, the whole key without a terminator.
    std::memcpy(moved.key, key('f').constData(), 32);
    KYBDetail foreign;
    foreign.address = 0x0A0000FF;
    std::memcpy(foreign.key, key('q').constData(), 32);
    AppPlayerfailovercontroller::getInst()->setKybList({moved, foreign});
    EXPECT_EQ(p.page->deviceCards()[1]->deviceInfo()->ipLabel()->text(), "10.0.0.9");

    // This device reported silent by the service: the whole chain inactive;
    // the network monitor's next report brings it back.
    auto selfSilent = p.pair()[1];
    selfSilent.heartbeatStatus = 0;
    emit AppPlayerfailovercontroller::getInst()->heartBeatMonitorListChanged({selfSilent});
    EXPECT_EQ(self->deviceInfo()->ipLabel()->text(), "-");
    emit p.link.manager.notifyNetworkStatus(true);
    // Yellow and not green: this device is heard again, but the partner is still silent from the
    // earlier report.
    EXPECT_EQ(self->deviceInfo()->indicator()->status(), 1);

    // Network down: everything inactive and red, summary all 2.
    emit p.link.manager.notifyNetworkStatus(false);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.page->deviceCards()[i]->deviceInfo()->ipLabel()->text(), "-");
        EXPECT_EQ(p.page->deviceCards()[i]->deviceInfo()->indicator()->status(), 2);
        EXPECT_EQ(p.page->primaryLinks()[i]->colour(), QColor(231, 91, 75));
        EXPECT_EQ(p.page->failoverLinks()[i]->style(), Qt::DashLine);
    }
    // The last tray signal carries the summary list, so both devices are reported as 2 along with
    // the cards.
    for (const auto& m : tray.last()[0].value<QList<HeartBeatMonitor>>()) EXPECT_EQ(m.status, 2);

    // Back to set-up: the tray is told "nothing" and then no more.
    p.state(9);
    EXPECT_TRUE(tray.last()[0].value<QList<HeartBeatMonitor>>().isEmpty());
    const auto seen = tray.size();
    // The page's own signal is emitted by hand to show that it is no longer passed on to the
    // controller. The count was taken after the empty list, so any further signal would raise it.
    emit p.page->notifySysTrayHeartBeatMonitorList({HeartBeatMonitor{}});
    EXPECT_EQ(tray.size(), seen);
}

TEST(FailoverPage, StateEightEmptiesTheChainUntilANewPairTable) {
    Page p([&](failovertest::FakeSettings& s) {
        s.value = 1;
        s.state = 6;
        s.saved = {entry(key('a'), key('b')), entry(key('b'), key('a'))};
    });
    ASSERT_EQ(p.page->getStackedWidgetIndex(), 2);
    // While the configuration runs, the switch stays on but is locked, and the saved chain is gone
    // from the page.
    p.state(8);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 1);
    EXPECT_TRUE(p.page->pairedList().isEmpty());
    EXPECT_TRUE(p.enable()->isChecked());
    EXPECT_FALSE(p.enable()->isEnabled());
    EXPECT_TRUE(p.page->configurationRunning());
    // State 6 alone does not bring the diagram back, since the chain is still empty.
    p.state(6);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 1);
    // With a table in place the same state opens the diagram and unlocks the switch.
    emit p.link.manager.signalSetPairedInfo(p.pair());
    p.state(6);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 2);
    EXPECT_TRUE(p.enable()->isEnabled());
}

TEST(FailoverPage, CablingMessages) {
    Page p([](failovertest::FakeSettings& s) { s.value = 1; });
    QSignalSpy disable(p.page.get(), &FailoverCustomWidget::notifybtnSwitchDisable);
    QSignalSpy checked(p.page.get(), &FailoverCustomWidget::notifyBtnSwitchSetChecked);
    // Code 7 has neither a message nor a close, so the view and the overlay stay as they are and
    // only the switch's lock is signalled.
    emit p.link.manager.notifyshowMessageForHDMIPortPopup(7);
    EXPECT_EQ(disable.size(), 1);
    EXPECT_EQ(checked.size(), 0);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 0);
    EXPECT_FALSE(p.page->messageOverlay()->isVisible());

    // Code 2 does have a message: the page goes to the configuration view and puts the overlay on
    // top.
    emit p.link.manager.notifyshowMessageForHDMIPortPopup(2);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 1);
    ASSERT_TRUE(p.page->messageOverlay()->isVisible());
    EXPECT_EQ(p.page->messageOverlay()->messageLabel()->text(),
              "Disconnect HDMI2 on 0.0.0.0 on the display attached to HDMI2");
    EXPECT_EQ(p.page->messageOverlay()->titleLabel()->text(), "Connection Failed");
    // Centred on the page.
    const QRect box = p.page->messageOverlay()->geometry();
    // One pixel is allowed because QRect::center() works in whole numbers and drops the half when
    // the size is even.
    EXPECT_LE(std::abs(box.center().x() - p.page->rect().center().x()), 1);

    p.state(8);
    // Earlier steps have already emitted these signals, so both spies are emptied and the counts
    // below belong to code 6 alone.
    disable.clear();
    checked.clear();
    emit p.link.manager.notifyshowMessageForHDMIPortPopup(6);
    EXPECT_FALSE(p.page->messageOverlay()->isVisible());
    EXPECT_EQ(disable.size(), 1);
    // True locks the switch; the signal goes straight to setSwitchDisabled.
    EXPECT_TRUE(disable[0][0].toBool());
    EXPECT_EQ(checked.size(), 1);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 1);
}

TEST(FailoverPage, ResetCommitsOffOnceOrTwice) {
    for (bool on : {true, false}) {
        Page p([&](failovertest::FakeSettings& s) { s.value = on ? 1 : 0; });
        ASSERT_EQ(p.enable()->isChecked(), on);
        p.state(10);
        // One 0 is sent in both cases. The second comes from a switch that was on: turning it off
        // emits notifySwitchChanged, which commits 0 again. A switch already off has no change to
        // report.
        EXPECT_EQ(p.link.failoverValuesSent(), on ? (QList<int>{0, 0}) : (QList<int>{0}));
        EXPECT_FALSE(p.enable()->isChecked());
        EXPECT_EQ(p.page->getStackedWidgetIndex(), 0);
    }
}

TEST(FailoverPage, HeadFollowsPersistentModeStates) {
    Page p([](failovertest::FakeSettings& s) { s.value = 1; });
    // State 7 must leave the switch alone, so nothing is sent.
    p.state(7);
    EXPECT_TRUE(p.link.failoverValuesSent().isEmpty());
    p.state(2);
    EXPECT_FALSE(p.enable()->isChecked());
    EXPECT_EQ(p.link.failoverValuesSent(), QList<int>{0});
    // A change made by the program goes through notifySwitchChanged, which commits directly. The
    // question is asked only after a press.
    EXPECT_FALSE(p.page->confirmationDialog()->isVisible());
}

TEST(FailoverPage, SwitchPressesAndTheConfirmation) {
    Page p([](failovertest::FakeSettings& s) {
        s.value = 1;
        s.state = 6;
        s.saved = {entry(key('a'), key('b')), entry(key('b'), key('a'))};
    });
    ASSERT_EQ(p.page->getStackedWidgetIndex(), 2);
    // Off, then Cancel: on again (stored and sent), back on the display view.
    QTimer::singleShot(0, [&] { QTest::mouseClick(p.page->confirmationDialog()->cancelButton(), Qt::LeftButton); });
    // The dialog runs inside this press, so the click that answers it has to be queued beforehand.
    // The call returns once the dialog is closed.
    QTest::mouseClick(p.enable(), Qt::LeftButton);
    EXPECT_TRUE(p.enable()->isChecked());
    // The press itself sends no 0. Cancelling sets the switch on again, and that change commits
    // the single 1.
    EXPECT_EQ(p.link.failoverValuesSent(), (QList<int>{1}));
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 2);
    // Off, then Disable: set-up view, 0 stored and sent.
    QTimer::singleShot(0, [&] { QTest::mouseClick(p.page->confirmationDialog()->disableButton(), Qt::LeftButton); });
    QTest::mouseClick(p.enable(), Qt::LeftButton);
    EXPECT_FALSE(p.enable()->isChecked());
    EXPECT_EQ(p.store.value, 0);
    // The press has already turned the switch off, so setting it off again reports no change, and
    // the one 0 comes from the commit in the accept handler.
    EXPECT_EQ(p.link.failoverValuesSent(), (QList<int>{0}));
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 0);
    // On by a press: the configuration view, 1 stored and sent.
    QTest::mouseClick(p.enable(), Qt::LeftButton);
    EXPECT_EQ(p.page->getStackedWidgetIndex(), 1);
    EXPECT_EQ(p.store.value, 1);
    EXPECT_EQ(p.link.failoverValuesSent(), (QList<int>{1}));
    // The wiring calls showSelfKYB(0) ahead of the view change, which leaves this card's light
    // red.
    EXPECT_EQ(p.page->configDeviceCard()->deviceInfo()->indicator()->status(), 2);
    // A disabled switch ignores presses.
    p.head->setSwitchDisabled(true);
    QTest::mouseClick(p.enable(), Qt::LeftButton);
    EXPECT_TRUE(p.enable()->isChecked());
    // Reading the values also empties the queue, so nothing is left over from the press before.
    EXPECT_TRUE(p.link.failoverValuesSent().isEmpty());
}
