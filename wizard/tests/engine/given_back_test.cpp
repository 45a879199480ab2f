// What the wizard told a device outlives the run that told it: a device
// still rebooting out of persistent display when the run ends gets it back
// once it is heard again, and a device told to reboot back into it is not
// taken on the record it announced before that reboot.
#include <QElapsedTimer>

#include "KYBDiscoveryModel.h"
#include "WizardController.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

const QString kEnableNotice = QStringLiteral("KYB(10.0.0.5) will reboot \n to Enable Persistent Display Emulation");
// A device held for a reboot it was told of: it may never come, and the
// words say the wizard waits, and how long at most.
const QString kHoldNotice = QStringLiteral(
    "KYB(10.0.0.5) was told to reboot \n to Enable Persistent Display Emulation: waiting for it, at most 3 minutes");

class GivenBack : public EngineTest, public ::testing::WithParamInterface<const char*> {};

// A starts in persistent display and reboots slowly out of it; the run ends
// while it is silent, its last record still saying mode 3.
TEST_P(GivenBack, ADeviceRebootingWhenTheRunEndsGetsPersistentDisplayBackOnceHeard) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                           700ms);
    engine->clickDiscoveryNext();
    // Owed once the wizard has A's answer to the order, not once A reboots
    // (the answer may still be on its way then).
    ASSERT_TRUE(waitFor([&] {
        return devices[0]->rebooting() && engine->owedPersistentDisplay() == QStringList{"KYB(10.0.0.5)"};
    })) << commands(0).join(", ").toStdString();
    ASSERT_TRUE(engineSees(0, [](const KYBData& k) { return k.displayMode == 3; }));
    const qsizetype mark = commands(0).size();
    const QByteArray way = GetParam();
    if (way == "start over") {
        engine->clickStartOver();
    } else {
        engine->closeConfiguration();
        EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    }
    EXPECT_FALSE(view.notices.contains(kEnableNotice)) << view.notices.join(" | ").toStdString();
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(mark).contains("port 4") && devices[0]->displayMode == 3; }, 15s))
        << commands(0).join(", ").toStdString();
    EXPECT_EQ(view.notices.back(), kEnableNotice);
    // Owed until it has state 7 too.
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
    EXPECT_FALSE(commands(1).contains("port 4")) << commands(1).join(", ").toStdString();
    // Once: later announcements in mode 3 ask nothing more.
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getHandler()->queuedCommands().isEmpty(); }));
    const qsizetype after = commands(0).size();
    wizardtest::pump();
    EXPECT_EQ(commands(0).size(), after);
}

// A stranger on the segment at an address of its own (10.0.0.9) announces
// A's key out of persistent display while A reboots: the give-back is A's,
// and goes to A's address once A itself is heard.
TEST_F(EngineTest, AStrangerAnnouncingADevicesKeyGetsNothingOfIt) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                           1500ms);
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] {
        return devices[0]->rebooting() && engine->owedPersistentDisplay() == QStringList{"KYB(10.0.0.5)"};
    })) << commands(0).join(", ").toStdString();
    engine->clickStartOver();
    wizardtest::FakeDevice stranger("10.0.0.9");
    ASSERT_TRUE(stranger.ready());
    const QByteArray forged = multicast::buildDeviceAnnouncement(
        multicast::kyb_multicast_systemdetails,
        wizardtest::deviceRecord(stranger.ip(), keyOf(0).toLatin1().constData(), "lobby", 1, 1));
    // Until the engine has had some (the listener rebuilt at Start Over
    // binds on its own thread: the first may find no socket).
    QSignalSpy heard(listener.get(), &multicast::MulticastMessageController::notifyKYBInfoChanged);
    const auto strangerHeard = [&] {
        int n = 0;
        for (const QList<QVariant>& args : heard) n += args[0].value<KYBData>().ip == stranger.ip();
        return n;
    };
    int turn = 0;
    ASSERT_TRUE(waitFor([&] {
        if (turn++ % 10 == 0) stranger.announce(forged);
        return strangerHeard() >= 5;
    }));
    for (int i = 0; i < 10; ++i) wizardtest::pump();
    ASSERT_TRUE(devices[0]->rebooting());
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    ASSERT_TRUE(waitFor([&] { return devices[0]->displayMode == 3 && !devices[0]->rebooting(); }, 15s))
        << commands(0).join(", ").toStdString();
    // Back in it, A is owed the state 7 its reboot outlasted.
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
    EXPECT_EQ(devices[0]->state, 7);
    EXPECT_TRUE(commandsOf(stranger).isEmpty()) << commandsOf(stranger).join(", ").toStdString();
}

// A comes back from that reboot at another address (10.0.0.25, as a DHCP
// lease may give it), announcing and answering from there only: the
// release queued at 10.0.0.5 is answered stating the new address, and A,
// silent at the old one, is followed there and given persistent display
// back, also while Close waits and after Start Over, when the wizard's
// own timer stands still.
TEST_P(GivenBack, ADeviceBackFromItsRebootAtAnotherAddressIsFollowedAndGivenItBack) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                           700ms);
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return devices[0]->rebooting(); })) << commands(0).join(", ").toStdString();
    devices[0]->secondAddress = "10.0.0.25";
    devices[0]->fault = wizardtest::FakeDevice::Fault::Moved;
    const qsizetype mark = commands(0).size();
    if (QByteArray(GetParam()) == "start over")
        engine->clickStartOver();
    else
        engine->closeConfiguration();
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(mark).contains("port 4") && devices[0]->displayMode == 3; }, 15s))
        << commands(0).join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, GivenBack, ::testing::Values("start over", "close"),
                         [](const auto& info) { return std::string(info.param) == "close" ? "Close" : "StartOver"; });

// A is told to leave persistent display and goes on announcing mode 3 for
// a long while (its platform queues the switch), well past any time a
// reboot takes, then reboots out of it: no clock decides it refused. It
// stays owed the whole while and gets persistent display back once heard
// out of it.
TEST_F(EngineTest, ADeviceSlowToLeavePersistentDisplayIsStillGivenItBack) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->softwareControl = false;
    engine->clickDiscoveryNext();
    // Owed from the order on; Start Over once A has it.
    ASSERT_TRUE(waitFor([&] {
        return commands(0).contains("port 3") && engine->owedPersistentDisplay() == QStringList{"KYB(10.0.0.5)"};
    }));
    engine->clickStartOver();
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    // Seventy seconds of the wizard's intervals (shrunk by kFactor), A's
    // records in mode 3 heard all along.
    const uint32_t before = listener->receiver()->getCountOfMulticastMessage();
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(waitFor([&] {
        return waited.elapsed() * ShrunkTimers::kFactor >= 70000 &&
               listener->receiver()->getCountOfMulticastMessage() >= before + 20;
    }));
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    EXPECT_FALSE(commands(0).contains("port 4")) << commands(0).join(", ").toStdString();
    // Its reboot done, it announces mode 1.
    devices[0]->softwareControl = true;
    devices[0]->displayMode = 1;
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("port 4"); })) << commands(0).join(", ").toStdString();
    EXPECT_EQ(view.notices.back(), kEnableNotice);
    // Owed until A is back in it with state 7.
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
}

// Run 1 takes A out of persistent display and is started over: A is told to
// reboot back into it, but announces mode 1 until its reboot begins (the
// platform queues the switch). Run 2 holds A at its check until A announces
// mode 3, then takes it out again: it never passes on the stale record.
TEST_F(EngineTest, ADeviceToldToRebootIsHeldAtItsCheckUntilItAnnouncesAgain) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    ASSERT_EQ(devices[0]->displayMode, 1);
    devices[0]->softwareControl = false;  // the switch back waits in the platform's queue
    const qsizetype mark = commands(0).size();
    engine->clickStartOver();
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(mark).contains("port 4"); }));
    KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 2; }));
    for (int row = 0; row < 2; ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
    engine->selectDevices(model->getKYBList());
    const qsizetype run2 = commands(0).size();
    engine->clickDiscoveryNext();
    // Many ticks, A still announcing mode 1: held, nothing more sent to it.
    const auto start = engine->timer().elapsed();
    ASSERT_TRUE(waitFor([&] { return engine->timer().elapsed() - start >= 20 * 3000ms || view.confirmVisible; }));
    EXPECT_FALSE(view.confirmVisible);
    EXPECT_EQ(engine->activeStateName(), "PersistentDisplayCheck");
    // The run takes the devices in the order they were heard again after
    // Start Over: A is the one held, whichever place it has.
    EXPECT_EQ(engine->configList().value(engine->currentIndex()).getIp(), 0x0A000005u);
    EXPECT_EQ(view.notices.back(), kHoldNotice);
    EXPECT_FALSE(view.notices.mid(view.notices.indexOf(kHoldNotice)).contains(kEnableNotice));
    EXPECT_FALSE(commands(0).mid(run2).contains("port 3")) << commands(0).join(", ").toStdString();
    // The reboot comes: A announces mode 3 and is taken out of it again.
    devices[0]->softwareControl = true;
    devices[0]->displayMode = 3;
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible && engine->isActive("ConfigureHDMI2Check"); }))
        << commands(0).join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return inOrder(commands(0).mid(run2), {"state 8", "port 3", "state 2", "state 0"}); }))
        << commands(0).join(", ").toStdString();
    EXPECT_EQ(devices[0]->displayMode, 1);
}

}  // namespace
}  // namespace enginetest
