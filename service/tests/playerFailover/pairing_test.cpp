// The pairing controller's lists, LED and paired-status notices for pair
// tables against what discovery heard, with the real heartbeat controller.
#include <gtest/gtest.h>

#include "failover_test_support.h"

namespace failovertest {
namespace {

using Lines = std::vector<std::string>;

struct PairingCase {
    const char* name;
    QList<PairedInfoStruct> table;
    QList<ConfigKYBDetail> heard;
    bool sending;  // network present and heartbeat sending on
    Lines expected;
};

class PairingTable : public FailoverTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(PairingTable, ListsLedAndNoticesFollowTableAndDevices) {
    const PairingCase& c = GetParam();
    storePairTable(c.table);
    store.setPlayerFailOverValue(1);
    setPorts(true, false);
    makeControllers();
    if (c.sending) {
        heartbeat->init(1);
        ASSERT_TRUE(heartbeat->getHeartBeatSendStatus());
    }
    pairing->init();
    discovery->init(true);  // the own record first in the list
    take();
    for (const ConfigKYBDetail& d : c.heard) hear(d);
    EXPECT_EQ(take(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairingTable,
    ::testing::Values(
        // This device never lands in a list although its entry is in the table.
        PairingCase{"PartnerPersistent", {pair(keyA(), keyB()), pair(keyB(), keyA())},
                    {device(keyB(), kIpB, 3)}, true, {"senders B", "monitors B>A@B"}},
        PairingCase{"PartnerNormalModeGetsHeartbeatsUnwatched", {pair(keyA(), keyB()), pair(keyB(), keyA())},
                    {device(keyB(), kIpB, 1)}, true, {"led 2", "senders B", "status 0"}},
        PairingCase{"PartnerUndiscovered", {pair(keyA(), keyB()), pair(keyB(), keyA()), pair(keyC(), keyA())},
                    {device(keyC(), kIpC, 3)}, true, {"led 2", "status 0", "senders C", "monitors C>A@C"}},
        PairingCase{"UnpairedDeviceIgnored", {pair(keyA(), keyB()), pair(keyB(), keyA())},
                    {device(keyC(), kIpC, 3)}, true, {"led 2", "status 0"}},
        PairingCase{"PartnerUndiscoveredNotSending", {pair(keyA(), keyB()), pair(keyB(), keyA())},
                    {device(keyC(), kIpC, 3)}, false, {"status 0", "led 3"}},
        PairingCase{"NotSendingPartnerHeard", {pair(keyA(), keyB()), pair(keyB(), keyA())},
                    {device(keyB(), kIpB, 3)}, false, {"led 3", "senders B", "monitors B>A@B"}},
        // The later entry for B decides its partner.
        PairingCase{"DuplicateEntryLaterWins", {pair(keyA(), keyB()), pair(keyB(), keyA()), pair(keyB(), keyC())},
                    {device(keyB(), kIpB, 3)}, true, {"senders B", "monitors B>C@B"}},
        PairingCase{"NothingConfigured", {}, {device(keyB(), kIpB, 3)}, true, {}}),
    [](const ::testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.name); });

TEST_F(PairingTable, DeleteClearsDesktopListsAndAnnouncesHeard) {
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    store.setPlayerFailOverValue(1);
    setPorts(true, false);
    makeControllers();
    heartbeat->init(1);
    pairing->init();
    discovery->init(true);
    hear(device(keyB(), kIpB, 3));
    ASSERT_EQ(heartbeat->monitoringList().size(), 1);
    take();

    pairing->DeletePairedInfo();
    EXPECT_EQ(take(), (Lines{"status 1", "senders", "monitors"}));
    EXPECT_TRUE(pairing->pairMap().isEmpty());
    EXPECT_TRUE(heartbeat->monitoringList().isEmpty());
    // With no pairs left a list change lights nothing.
    hear(device(keyC(), kIpC, 3));
    EXPECT_EQ(take(), Lines{});
}

TEST_F(PairingTable, StoredTableIsAppliedAtConstruction) {
    storePairTable({pair(keyA(), keyB()), pair(keyB(), keyA())});
    makeControllers();
    const QMap<QString, QString> expected{{keyA(), keyB()}, {keyB(), keyA()}};
    EXPECT_EQ(pairing->pairMap(), expected);
    // The own record stays empty until init or an address refresh.
    EXPECT_EQ(keyOf(pairing->getCurrentKyb().key), QString());
    pairing->init();
    EXPECT_EQ(keyOf(pairing->getCurrentKyb().key), keyA());
}

}  // namespace
}  // namespace failovertest
