// The HDMI port manager: the port operations and their checks, and the
// configuration states, with the notices to the desktop and the wizard.
#include <gtest/gtest.h>

#include "common/wmi_method_ids.h"
#include "emu/wmi_device.h"
#include "common/port_type.h"
#include "common/qeld_state.h"
#include <QCoreApplication>
#include <QThread>
#include "failover_test_support.h"
#include "settings_write_pass.h"

namespace failovertest {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Fixture for the port manager tests. The helpers look at one operation from three sides: the
// notices it sent (settle), the display state it left in the file (storedDisplayState) and the
// device calls it queued (queuedMethods). The tests set the ports with setPorts, primary first and
// secondary second, and then call makeControllers.
class PortManager : public FailoverTest {
protected:
    int displayState() { return store.getKybCurrentDisplayState(); }
    // The display state as the device-state file keeps it.
    int storedDisplayState() {
        // A new store has none of the running store's record, so a value set in memory but not
        // written does not show up here. The read's result is not checked, so a failed read gives
        // the new store's own initial value.
        storetest::Store fresh;
        fresh.readXML(XMLFileType::KYB_STATE);
        return fresh.getKybCurrentDisplayState();
    }
    // Puts the emulated board in display mode 3 and then has the WMI controller pick it up; the
    // board must change first, or the controller would still hold the old mode. A failed ASSERT
    // here leaves only this helper, and the calling test runs on.
    void persistentMode() {
        emu::wmi::update(board(), [](emu::wmi::State& s) { s.emulationMode = 3; });
        wmi().setWMIDisplayEmulationBySW();
        ASSERT_EQ(wmi().getCurrentKyb().displayMode, 3);
        ASSERT_TRUE(wmi().getSWCallSupport());
    }
    std::vector<int> queuedMethods() {
        std::vector<int> out;
        for (const auto& c : wmi().queuedCalls()) out.push_back(c.methodId);
        return out;
    }
    // Lets the timers run a few rounds.
    Lines settle() {
        // Ten rounds with a 5 ms sleep each give timers at least 50 ms to expire. An empty result
        // therefore means that nothing came within this window, not that nothing is pending.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return take();
    }
};

TEST_F(PortManager, PrimaryCheckAtStartRunsAtOnce) {
    retry = std::chrono::hours(1);  // a miss would wait an hour
    setPorts(true, false);
    makeControllers();
    ports->StartPortStatus(PRIMARY_PORT_CONNECT);
    // StartPortStatus does not run the check itself: until events are processed the state still
    // reads 0. A single processEvents then delivers both notices and state 6.
    EXPECT_EQ(storedDisplayState(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(take(), (Lines{"ui 6", "wizard primary"}));
    EXPECT_EQ(storedDisplayState(), 6);
    EXPECT_FALSE(ports->primaryCheckActive());
}

TEST_F(PortManager, MissedCheckRepeatsUntilMet) {
    setPorts(false, true);
    makeControllers();
    ports->StartPortStatus(PRIMARY_PORT_CONNECT);
    EXPECT_EQ(settle(), Lines{});
    EXPECT_TRUE(ports->primaryCheckActive());
    // The watch started above is still running, so changing the port is enough; the operation is
    // not started again.
    setPorts(true, true);
    ASSERT_TRUE(waitFor([&] { return !ports->primaryCheckActive(); }));
    EXPECT_EQ(take(), (Lines{"ui 6", "wizard primary"}));

    // The same with the opposite condition: the secondary port is still connected, so the
    // disconnect check keeps missing until the port goes away.
    ports->StartPortStatus(SECONDARY_PORT_DISCONNECT);
    EXPECT_EQ(settle(), Lines{});
    setPorts(true, false);
    ASSERT_TRUE(waitFor([&] { return !ports->secondaryDisconnectCheckActive(); }));
    EXPECT_EQ(take(), (Lines{"ui 6", "wizard second disconnected"}));
    EXPECT_EQ(storedDisplayState(), 6);
}

// One row: the configuration state in the WMI record, the notices expected once the secondary port
// is found, and the display state then in the file.
struct SecondaryCase {
    int configurationState;
    Lines expected;
    int displayState;
};

class SecondaryConnect : public PortManager, public ::testing::WithParamInterface<SecondaryCase> {};

TEST_P(SecondaryConnect, ResultFollowsConfigurationState) {
    setPorts(true, true);
    makeControllers();
    wmi().setKybState(GetParam().configurationState);
    ports->StartPortStatus(SECONDARY_PORT_CONNECT);
    EXPECT_EQ(settle(), GetParam().expected);
    EXPECT_EQ(storedDisplayState(), GetParam().displayState);
    EXPECT_FALSE(ports->secondaryConnectCheckActive());
    // Started again, the check runs once per tick: its timer is connected once.
    ports->StartPortStatus(SECONDARY_PORT_CONNECT);
    // Comparing the whole list is what catches a doubled connection: a second run in the same tick
    // would add another "wizard second connected".
    EXPECT_EQ(settle(), GetParam().expected);
}

// The wizard is told in each row; the state decides the rest. State 1 gives display state 5,
// states 3 and 6 give 6, and state 0 sends no ui notice and leaves 1 in the file.
INSTANTIATE_TEST_SUITE_P(States, SecondaryConnect,
                         ::testing::Values(SecondaryCase{1, {"ui 5", "wizard second connected"}, 5},
                                           SecondaryCase{6, {"ui 6", "wizard second connected"}, 6},
                                           SecondaryCase{3, {"ui 6", "wizard second connected"}, 6},
                                           SecondaryCase{0, {"wizard second connected"}, 1}),
                         [](const ::testing::TestParamInfo<SecondaryCase>& info) {
                             // Test names within a suite must be unique, so two rows cannot share
                             // a configuration state.
                             return "State" + std::to_string(info.param.configurationState);
                         });

TEST_F(PortManager, PersistentModeRequests) {
    setPorts(true, true);
    makeControllers();
    // Normal display mode: switching off is already done, switching on is queued.
    ports->StartPortStatus(PERSISTENT_DISPLAY_OFF);
    EXPECT_EQ(take(), Lines{"ui 6"});
    EXPECT_EQ(storedDisplayState(), 6);
    EXPECT_EQ(queuedMethods(), std::vector<int>{});
    wmi().setWMIDisplayEmulationBySW();
    ASSERT_TRUE(wmi().getSWCallSupport());
    ports->StartPortStatus(PERSISTENT_DISPLAY_ON);
    // No ui notice yet, since the switch is only queued; the file already holds 4.
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(storedDisplayState(), 4);
    EXPECT_EQ(queuedMethods(), std::vector<int>{SET_DISPLAY_EMULATION_FOR_SWCTRL});
}

// The mirror of the test above: in display mode 3 it is ON that is already done and answers with
// "ui 6" at once, while OFF has to be queued.
TEST_F(PortManager, PersistentModeRequestsInPersistentMode) {
    setPorts(true, true);
    makeControllers();
    persistentMode();
    ports->StartPortStatus(PERSISTENT_DISPLAY_ON);
    EXPECT_EQ(take(), Lines{"ui 6"});
    EXPECT_EQ(queuedMethods(), std::vector<int>{});
    ports->StartPortStatus(PERSISTENT_DISPLAY_OFF);
    // Nothing until the re-issue after the restart.
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(storedDisplayState(), 3);
    // ASSERT rather than EXPECT, because the next lines index the first call.
    ASSERT_EQ(wmi().queuedCalls().size(), 1u);
    EXPECT_EQ(wmi().queuedCalls()[0].methodId, SET_DISPLAY_EMULATION_FOR_SWCTRL);
    EXPECT_EQ(wmi().queuedCalls()[0].priority, WmiC::PRIORITY_SERVICE);
}

TEST_F(PortManager, SecondOperationStopsTheFirst) {
    setPorts(false, true);
    makeControllers();
    ports->StartPortStatus(PRIMARY_PORT_CONNECT);
    EXPECT_EQ(settle(), Lines{});
    ASSERT_TRUE(ports->primaryCheckActive());
    // Drops the first operation's lines, so the positions found below belong to the second start.
    log->clear();
    ports->StartPortStatus(SECONDARY_PORT_DISCONNECT);
    EXPECT_FALSE(ports->primaryCheckActive());
    EXPECT_TRUE(ports->secondaryDisconnectCheckActive());
    const QStringList lines = log->lines();
    const auto stopAt = lines.indexOf("Primary Port check timer already active. Trying to Stop");
    const auto doneAt = lines.indexOf("Primary Port Check Timer Successfully Stopped");
    const auto startAt = lines.indexOf(
        "Message to Check Secondary Port DISconnectivity is received. Starting timer to Check Secondary Port "
        "DISConnect Status");
    // indexOf gives -1 for a line that is missing. With stopAt at least 0 and each later position
    // greater than the one before, the three checks prove both presence and order.
    ASSERT_GE(stopAt, 0);
    EXPECT_LT(stopAt, doneAt);
    EXPECT_LT(doneAt, startAt);
    // Port 1 coming now answers nothing: that watch is over.
    setPorts(true, true);
    // The secondary port is still connected, so the disconnect watch has nothing to report either;
    // a notice here could only come from the stopped primary watch.
    EXPECT_EQ(settle(), Lines{});
    ports->StartPortStatus(PORT_OPERATION_COMPLETE);
    EXPECT_FALSE(ports->secondaryDisconnectCheckActive());
    EXPECT_EQ(storedDisplayState(), 6);
}

TEST_F(PortManager, ConfigStartClearsPairingAndDisplayIds) {
    store.setPlayerFailOverValue(1);
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    store.setEDIDInfo({st_edidDetail{"PANEL-1", "ACM"}});
    // The file has to exist beforehand, or its absence after CONFIG_START would prove nothing.
    ASSERT_TRUE(store.writeXML(XMLFileType::EDID_SETTING));
    setPorts(true, false);
    makeControllers();
    failover->init();
    // A state other than 0, so that the reset to 0 is visible.
    wmi().setKybState(5);
    take();

    ports->setKybConfigurationState(CONFIG_START);
    // The group "status 1", "senders", "monitors" is expected twice, once before "state 8" and
    // again after "failover start 1".
    EXPECT_EQ(take(), (Lines{"status 1", "senders", "monitors", "state 8", "failover start 1", "status 1", "senders",
                             "monitors"}));
    EXPECT_EQ(store.getKybCurrentConfigurationState(), 0);
    EXPECT_EQ(wmi().getCurrentKyb().currentState, 0);
    EXPECT_FALSE(working(XMLFileType::EDID_SETTING).has_value());
    EXPECT_FALSE(working(XMLFileType::PAIRED_INFO).has_value());
    EXPECT_EQ(store.getConfigToolStatus(), 1);
    EXPECT_TRUE(pairing->pairMap().isEmpty());
}

TEST_F(PortManager, ConfigStartWithFailoverOffStartsHeartbeats) {
    store.setPlayerFailOverValue(0);
    // Failover is stored as 0 first, so the 1 read back at the end must have been written by
    // CONFIG_START.
    ASSERT_TRUE(store.writeXML(XMLFileType::WDT_ADVANCED_SETTING));
    setPorts(true, false);
    makeControllers();
    failover->init();
    ASSERT_FALSE(heartbeat->isInitialised());
    take();

    ports->setKybConfigurationState(CONFIG_START);
    EXPECT_TRUE(heartbeat->isInitialised());
    EXPECT_TRUE(heartbeat->getHeartBeatSendStatus());
    EXPECT_NE(store.getPlayerFailOverValue(), 0);
    storetest::Store fresh;
    ASSERT_TRUE(fresh.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(fresh.getPlayerFailOverValue(), 1);
    const Lines got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), "clear list"), got.end());
    EXPECT_EQ(store.getKybCurrentConfigurationState(), 0);
}

TEST_F(PortManager, ConfigEndSavesPairTableAndKeepsState) {
    setPorts(true, false);
    makeControllers();
    ports->setKybConfigurationState(PARTIAL_CONFIG);
    ASSERT_EQ(store.getKybCurrentConfigurationState(), 5);
    // The slot only hands the table over; the pair file appears with CONFIG_END.
    ports->slotSetPairedInfoOnConfigurationEnd({pair(keyA(), keyB()), pair(keyB(), keyA())});
    EXPECT_FALSE(working(XMLFileType::PAIRED_INFO).has_value());
    take();

    ports->setKybConfigurationState(CONFIG_END);
    // The notice carries 9, but the stored configuration state stays at the 5 that PARTIAL_CONFIG
    // set.
    EXPECT_EQ(take(), (Lines{"ui 6", "state 9"}));
    EXPECT_EQ(store.getKybCurrentConfigurationState(), 5);
    EXPECT_EQ(store.getConfigToolStatus(), 0);
    EXPECT_EQ(storedDisplayState(), 6);
    storetest::Store fresh;
    ASSERT_TRUE(fresh.readXML(XMLFileType::PAIRED_INFO));
    EXPECT_EQ(fresh.getConfiguredPairedInfoSaved().size(), 2);
}

// The wizard's states as its link runs them, several in one pass: each
// file they change is written once, with the last state's document.
TEST_F(PortManager, StatesOfOnePassEndInOneWriteOfEachFile) {
    setPorts(true, false);
    makeControllers();
    ports->slotSetPairedInfoOnConfigurationEnd({pair(keyA(), keyB()), pair(keyB(), keyA())});
    // Forgets the writes made during setup, so only those of the pass are counted.
    store.puts.clear();
    {
        // Writes are held back while the pass lives and go out when it is destroyed, so the counts
        // must be taken after the closing brace.
        dataB::SettingsWritePass pass;
        for (int state : {PARTIAL_CONFIG, PRIMARY_CONFIGURED, PARTIAL_CONFIG, CONFIG_END})
            ports->setKybConfigurationState(state);
        EXPECT_TRUE(store.puts.empty());
    }
    EXPECT_EQ(store.putsOf(XMLFileType::KYB_STATE), 1);
    EXPECT_EQ(store.putsOf(XMLFileType::PAIRED_INFO), 1);
    EXPECT_EQ(storedDisplayState(), 6);
    storetest::Store fresh;
    ASSERT_TRUE(fresh.readXML(XMLFileType::KYB_STATE));
    // CONFIG_END keeps the state it finds, so this 5 comes from the second PARTIAL_CONFIG.
    EXPECT_EQ(fresh.getKybCurrentConfigurationState(), 5);
    EXPECT_EQ(fresh.getConfigToolStatus(), 0);
    ASSERT_TRUE(fresh.readXML(XMLFileType::PAIRED_INFO));
    EXPECT_EQ(fresh.getConfiguredPairedInfoSaved().size(), 2);
}

TEST_F(PortManager, FullyConfiguredBuildsPairingFromSavedTable) {
    setPorts(true, false);
    makeControllers();
    discovery->init(true);
    hear(device(keyB(), kIpB, 3));
    // Stored after the controllers were built, so the pairing controller could not have taken this
    // table at construction; the monitor entry below shows that FULLY_CONFIGURED applies it.
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    take();

    ports->setKybConfigurationState(FULLY_CONFIGURED);
    const Lines got = take();
    // Calling front() on an empty vector is undefined, so the test stops here if nothing came.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "ui 6");
    // Device B, whose partner is A, watched at B's address.
    EXPECT_NE(std::find(got.begin(), got.end(), "monitors B>A@B"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "state 6"), got.end());
    EXPECT_EQ(storedDisplayState(), 4);
    EXPECT_EQ(store.getKybCurrentConfigurationState(), 6);
    EXPECT_EQ(wmi().getCurrentKyb().currentState, 6);
}

TEST_F(PortManager, InProgressRecordsTheRunningWatch) {
    setPorts(false, false);
    makeControllers();
    // No watch: neither display state nor notice changes.
    store.setKybDisplayState(6);
    ports->setKybConfigurationState(CONFIG_IN_PROGRESS);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(storedDisplayState(), 6);
    // With both ports off neither connect check can be met, so each watch is still running when
    // the state arrives.
    for (int op : {PRIMARY_PORT_CONNECT, SECONDARY_PORT_CONNECT}) {
        ports->StartPortStatus(op);
        // Overwrites the record with 6, so the number read back must come from CONFIG_IN_PROGRESS
        // and not from the start of the operation.
        store.setKybDisplayState(6);
        ports->setKybConfigurationState(CONFIG_IN_PROGRESS);
        EXPECT_EQ(storedDisplayState(), op);
    }
    // The disconnect watch needs the secondary port present; with the port off its check would be
    // met.
    setPorts(false, true);
    ports->StartPortStatus(SECONDARY_PORT_DISCONNECT);
    store.setKybDisplayState(6);
    ports->setKybConfigurationState(CONFIG_IN_PROGRESS);
    EXPECT_EQ(storedDisplayState(), 2);
}

TEST_F(PortManager, ResetUndoesPairingAndFailover) {
    store.setPlayerFailOverValue(1);
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    setPorts(true, false);
    makeControllers();
    // Persistent mode gives the reset something to undo: in normal mode a switch-off queues no
    // call, and the last check would find an empty queue.
    persistentMode();
    wmi().setKybState(6);
    take();

    ports->setKybConfigurationState(RESET_KYB);
    EXPECT_EQ(take(), (Lines{"ui 6", "state 10", "status 1", "senders", "monitors", "led 0"}));
    EXPECT_EQ(store.getKybCurrentConfigurationState(), 0);
    EXPECT_EQ(store.getPlayerFailOverValue(), 0);
    EXPECT_EQ(store.getConfigToolStatus(), 0);
    EXPECT_EQ(queuedMethods(), std::vector<int>{SET_DISPLAY_EMULATION_FOR_SWCTRL});
}

TEST_F(PortManager, DisplayIdsReachTheWmiRecordAndDiscovery) {
    setPorts(true, true);
    makeControllers();
    discovery->init(true);
    ports->setPrimaryEdid("PANEL-A1");
    EXPECT_EQ(wmi().getCurrentKyb().edidList, QList<QString>{"PANEL-A1"});
    // The own record comes first in the discovery list after init. value(0) gives an empty record
    // if the list is empty, so the check fails instead of crashing.
    EXPECT_EQ(discovery->getKybList().value(0).edidList, QList<QString>{"PANEL-A1"});
    ports->setSecondaryEdid("PANEL-A2");
    EXPECT_TRUE(log->has("Secondary EDID - [PANEL-A2] recieved from Config Wizard. Setting Secondary EDID in WMI "
                         "Controller module"));
    EXPECT_TRUE(log->has("Updating Secondary EDID in multicast message"));
}

}  // namespace
}  // namespace failovertest
