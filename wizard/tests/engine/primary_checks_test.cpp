// The primary checks' walks over the devices and the order in which the
// machine takes transitions asked for by entry routines and by ticks.
#include "WizardController.h"
#include "engine_fixture.h"
#include "log_test_support.h"

namespace enginetest {
namespace {

int count(const QStringList& lines, const QString& line) { return int(lines.count(line)); }

QString stateZeroLine(const char* address) {
    return QStringLiteral("Setting TESK Korv SUite ip[%1] State[0]").arg(QLatin1String(address));
}

TEST_F(EngineTest, ReadyDevicesPassInOneChain) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    LogCapture log;
    engine->clickDiscoveryNext();
    // All within the click: both devices checked, nothing to do, box shown.
    EXPECT_TRUE(view.confirmVisible);
    EXPECT_EQ(engine->machineStateName(), "ConfigureHDMI2Check");
    EXPECT_EQ(engine->currentIndex(), 1);
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.5")), 1);
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.7")), 1);
    EXPECT_TRUE(wizardengine::WizardEngine::firstTimeConfigCheck());
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 0") && commands(1).contains("state 0"); }));
    EXPECT_TRUE(inOrder(commands(0), {"state 8", "state 0"}));
}

TEST_F(EngineTest, StaleFlagMakesASecondWalk) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    wizardengine::WizardEngine::setFirstTimeConfigCheck(true);
    LogCapture log;
    engine->clickDiscoveryNext();
    EXPECT_TRUE(view.confirmVisible);
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.5")), 2);
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.7")), 2);
    EXPECT_EQ(count(view.log, "box shown"), 1);
}

TEST_F(EngineTest, TicksAlternateWhileTheBoxIsShown) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    engine->clickDiscoveryNext();
    ASSERT_TRUE(view.confirmVisible);
    engine->timer().stop();  // ticks by hand from here
    LogCapture log;
    // The flag is set: two verification walks in one tick, flag cleared.
    engine->timeout();
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.5")), 2);
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.7")), 3);
    EXPECT_FALSE(wizardengine::WizardEngine::firstTimeConfigCheck());
    EXPECT_TRUE(view.confirmVisible);
    // The next tick only sets the flag again.
    log.clear();
    engine->timeout();
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.5")), 0);
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.7")), 1);
    EXPECT_TRUE(wizardengine::WizardEngine::firstTimeConfigCheck());
    EXPECT_TRUE(view.confirmVisible);
}

TEST_F(EngineTest, PortOneLostDuringThePortTwoCheck) {
    // A has port 2 plugged and no one to unplug it.
    discover({{"10.0.0.5", "lobby", 3}, {"10.0.0.7", "hall"}});
    engine->clickDiscoveryNext();
    EXPECT_EQ(engine->machineStateName(), "ConfigureHDMI2Check");
    EXPECT_EQ(view.notices.back(), "Disconnect HDMI2 from KYB (10.0.0.5)");
    ASSERT_TRUE(engineSees(0, [](const KYBData& k) { return k.disconnectSecondaryPortMessageSent; }));
    devices[0]->unplug(1);
    ASSERT_TRUE(engineSees(0, [](const KYBData& k) { return k.ports == 2; }));
    // The next tick sends A back to the port-1 check with every flag cleared.
    ASSERT_TRUE(waitFor([&] { return engine->machineStateName() == "ConfigureHDMI1Check"; }));
    EXPECT_FALSE(view.noticeShown);
    ASSERT_TRUE(waitFor([&] { return commands(0).count("state 1") == 2; }));
    EXPECT_TRUE(inOrder(commands(0), {"port 2", "state 1", "port 0", "state 1"}));
    const KYBData a = engine->configList().front();
    EXPECT_FALSE(a.disconnectSecondaryPortMessageSent);
    EXPECT_TRUE(a.connectPrimaryPortMessageSent);
    EXPECT_FALSE(view.confirmVisible);
}

TEST_F(EngineTest, EmulationOnIsSwitchedOffOnceWithItsNotice) {
    discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}});
    devices[0]->softwareControl = false;  // holds the walk at A
    engine->clickDiscoveryNext();
    EXPECT_EQ(engine->machineStateName(), "PersistentDisplayCheck");
    EXPECT_EQ(view.notices, (QStringList{"KYB(10.0.0.5) will reboot \n to Disable Persistent Display Emulation"}));
    // Later ticks send nothing more.
    const int hides = view.hides;
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 2"); }));
    for (int i = 0; i < 5; ++i) engine->timeout();
    EXPECT_EQ(view.hides, hides);
    EXPECT_TRUE(view.noticeShown);
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getHandler()->queuedCommands().isEmpty(); }));
    EXPECT_EQ(commands(0).count("port 3"), 1);
    EXPECT_EQ(commands(0).count("state 2"), 1);
    // The device comes back with emulation off: the walk moves on, notice hidden.
    devices[0]->displayMode = 1;
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible; }));
    EXPECT_FALSE(view.noticeShown);
}

TEST_F(EngineTest, TransitionFromAnEntryIsTakenAfterItReturns) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    view.log.clear();
    engine->clickDiscoveryNext();
    // The click's own drawing, then the persistent check's entry to its
    // end (its notice decision after the emit) before the port-1 check's
    // entry draws.
    EXPECT_EQ(view.log.mid(0, 5),
              (QStringList{"page PrimaryConfigure", "updateUI 0", "stepper 1", "hide notice", "updateUI 0"}));
    EXPECT_TRUE(inOrder(view.log, {"updateUI 1", "box shown"}));
}

TEST_F(EngineTest, TransitionFromATickRunsTheNextDeviceInTheSameTick) {
    // A waits in the port-2 check until its port 2 goes.
    discover({{"10.0.0.5", "lobby", 3}, {"10.0.0.7", "hall"}});
    engine->clickDiscoveryNext();
    ASSERT_EQ(engine->currentIndex(), 0);
    engine->timer().stop();
    devices[0]->unplug(2);
    ASSERT_TRUE(engineSees(0, [](const KYBData& k) { return k.ports == 1; }));
    view.log.clear();
    engine->timeout();
    // B was checked inside this one tick, and the walk went on to its end.
    EXPECT_TRUE(inOrder(view.log, {"updateUI 1"}));
    EXPECT_EQ(engine->machineStateName(), "ConfigureHDMI2Check");
    EXPECT_TRUE(view.confirmVisible);
}

TEST_F(EngineTest, ConfirmationBoxHoldsAndRestartsTheWalk) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    engine->clickDiscoveryNext();
    ASSERT_TRUE(view.confirmVisible);
    engine->on_checkBoxConfirmPrimaryConnections_stateChanged(Qt::Checked);
    EXPECT_FALSE(engine->timer().isActive());
    EXPECT_TRUE(view.primaryNext);
    LogCapture log;
    engine->on_checkBoxConfirmPrimaryConnections_stateChanged(Qt::Unchecked);
    EXPECT_TRUE(engine->timer().isActive());
    EXPECT_FALSE(view.primaryNext);
    // A new walk from the first device within the call; the flag the box
    // left set makes it two.
    EXPECT_EQ(count(log.lines(), stateZeroLine("10.0.0.5")), 2);
    EXPECT_TRUE(view.confirmVisible);
    EXPECT_EQ(engine->machineStateName(), "ConfigureHDMI2Check");
}

TEST_F(EngineTest, ResetReleasesTheTickedDevices) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    ASSERT_EQ(engine->configList().size(), 2);
    engine->on_resetKYBButton_clicked();
    EXPECT_TRUE(engine->configList().isEmpty());
    EXPECT_TRUE(engine->getKybDiscoveryList()->isEmpty());
    EXPECT_EQ(view.log.back(), "page Discover");
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 10") && commands(1).contains("state 10"); }));
}

}  // namespace
}  // namespace enginetest
