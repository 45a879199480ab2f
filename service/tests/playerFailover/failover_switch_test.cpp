// The failover switch: start-up, on and off from the desktop, repeated.
#include <gtest/gtest.h>

#include "common/wmi_method_ids.h"
#include "failover_test_support.h"

namespace failovertest {
namespace {

using Lines = std::vector<std::string>;

// Adds two views of what the switch did: the value in the working settings file, and how often an
// exact line was logged.
class FailoverSwitch : public FailoverTest {
protected:
    // Reads the single character after the opening quote: the searched text is 21 characters long,
    // so PlayerFailOverValue="1" gives "1". A missing file or attribute gives "none", which no
    // expected value matches.
    std::string storedFailoverValue() {
        const auto text = working(XMLFileType::WDT_ADVANCED_SETTING);
        if (!text) return "none";
        const auto at = text->find("PlayerFailOverValue=\"");
        return at == std::string::npos ? "none" : text->substr(at + 21, 1);
    }
    int logged(const QString& line) const { return int(log->lines().count(line)); }
};

TEST_F(FailoverSwitch, InitWithFailoverOffStartsDiscoveryOnly) {
    // A pair table is stored on purpose: with the switch off, init() must not turn it into
    // monitoring.
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    store.setPlayerFailOverValue(0);
    makeControllers();
    failover->init();
    EXPECT_TRUE(discovery->isInitialised());
    EXPECT_FALSE(heartbeat->isInitialised());
    EXPECT_TRUE(heartbeat->monitoringList().isEmpty());
    EXPECT_EQ(logged("Player Failover is enabled"), 0);
    EXPECT_FALSE(failover->getPlayerFailoverStatus());
}

// The test stores no pair table, so heartbeat sending is shown to start without a configured
// partner.
TEST_F(FailoverSwitch, InitWithFailoverOnStartsPairingAndHeartbeats) {
    store.setPlayerFailOverValue(1);
    setPorts(true, false);
    makeControllers();
    failover->init();
    EXPECT_TRUE(discovery->isInitialised());
    EXPECT_TRUE(heartbeat->isInitialised());
    EXPECT_TRUE(heartbeat->getHeartBeatSendStatus());
    EXPECT_EQ(keyOf(pairing->getCurrentKyb().key), keyA());
    EXPECT_EQ(logged("Player Failover is enabled"), 1);
}

// The first call runs the whole switch-on; the second must leave no log line, no event and no
// further queued call.
TEST_F(FailoverSwitch, OnTwiceRunsTheSwitchOnOnce) {
    store.setPlayerFailOverValue(0);
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    setPorts(true, false);
    makeControllers();
    failover->init();
    // Empties the map that was loaded when the pairing controller was made, so finding B in it
    // later proves that the file was read again.
    pairing->setConfiguredKYBPairingist({});
    // Drops the events and log lines of init(), leaving only those of the switch to be compared.
    take();
    log->clear();

    failover->onPlayerFailoverSettingChange(1);
    EXPECT_EQ(storedFailoverValue(), "1");
    EXPECT_TRUE(heartbeat->isInitialised());
    EXPECT_TRUE(heartbeat->getHeartBeatSendStatus());
    // The stored table is read again and applied.
    EXPECT_EQ(pairing->pairMap().value(keyB()), keyA());
    const Lines got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), "clear list"), got.end());
    // The display is brought to HDMI port 1: a port-1 read and the switch.
    std::vector<std::pair<int, int>> queued;
    for (const auto& call : wmi().queuedCalls()) queued.emplace_back(call.methodId, int(call.priority));
    EXPECT_EQ(queued, (std::vector<std::pair<int, int>>{{SWITCH_HDMI_DISPLAY_DEVICE_TO_ID, WmiC::PRIORITY_SWITCH_PORT1},
                                                        {GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID,
                                                         WmiC::PRIORITY_HPD_PORT1}}));
    const QStringList order{"Player Failover enabled from Application",
                            "Enabling Player Failover. Initializing Paired Information Called",
                            "Enabling Player Failover. Initializing HeartBeatController Called",
                            "Enabling Player Failover. Start HeartBeat Sending",
                            "Player Failover enabled. Starting WMI Controller HPD_IN/OUT Thread"};
    // Other log lines are skipped, so the comparison fails when one of the five is missing,
    // repeated or out of order, but not on lines between them.
    QStringList seen;
    for (const QString& line : log->lines())
        if (order.contains(line)) seen.append(line);
    EXPECT_EQ(seen, order);

    log->clear();
    failover->onPlayerFailoverSettingChange(1);
    EXPECT_TRUE(log->lines().isEmpty()) << log->lines().join('\n').toStdString();
    EXPECT_EQ(take(), Lines{});
    // Still the two calls of the first switch-on.
    EXPECT_EQ(wmi().queuedCalls().size(), 2u);
}

// Unlike switching on, switching off is not skipped when it is already off: the second round logs
// and signals the same again, though nothing is left to stop.
TEST_F(FailoverSwitch, OffTwiceRunsTheOffStepsTwice) {
    store.setPlayerFailOverValue(1);
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    setPorts(true, false);
    makeControllers();
    failover->init();
    // B is in the stored table as A's partner, so hearing it puts it under monitoring and gives
    // the first round something to clear.
    hear(device(keyB(), kIpB, 3));
    ASSERT_EQ(heartbeat->monitoringList().size(), 1);
    take();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        failover->onPlayerFailoverSettingChange(0);
        EXPECT_EQ(storedFailoverValue(), "0");
        EXPECT_FALSE(heartbeat->isInitialised());
        EXPECT_TRUE(pairing->pairMap().isEmpty());
        // A bare "senders" or "monitors" is a signal with an empty list, since the recorder adds
        // one word per entry.
        EXPECT_EQ(take(), (Lines{"status 1", "senders", "monitors"}));
    }
    EXPECT_EQ(logged("Player Failover disabled from Application"), 2);
    // The stored pair table stays.
    EXPECT_TRUE(working(XMLFileType::PAIRED_INFO).has_value());
}

}  // namespace
}  // namespace failovertest
