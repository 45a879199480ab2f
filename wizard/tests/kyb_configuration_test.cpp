// The per-device steps on the real command link: what each queues, in
// which order, and the sent-once flags.
#include <gtest/gtest.h>

#include "KybConfigurationHandler.h"
#include "WizardController.h"
#include "common/wizard_link_header.h"
#include "wizard_test_support.h"

namespace {

using wizardtest::pump;

// One queued command reduced to two numbers, so that a whole queue can be compared with a literal
// list. The defaulted equality compares both fields.
struct Queued {
    int32_t functionId;
    int32_t value;  // the int32 payload, or the size of a longer one
    bool operator==(const Queued&) const = default;
};

// Found by gtest when a comparison fails. The id prints in hexadecimal; std::hex sticks to the
// stream, so std::dec must come before the value.
std::ostream& operator<<(std::ostream& o, const Queued& q) {
    return o << std::hex << q.functionId << std::dec << ":" << q.value;
}

constexpr int32_t kPort = wizard::ManageHDMIPort;
constexpr int32_t kState = wizard::UpdateConfigToolState;

class PerDeviceCommands : public testing::Test {
protected:
    // The controller outlives each test, so the link is replaced here; commands left by an earlier
    // test would otherwise show up in queued().
    void SetUp() override {
        wizardtest::testTimers();
        WizardController::getInst()->resetIPCSocket();
        pump();
    }

    // Reads the queue without emptying it, so a later expectation in the same test lists the
    // earlier commands again.
    std::vector<Queued> queued() const {
        std::vector<Queued> out;
        for (const auto& c : WizardController::getInst()->getHandler()->queuedCommands()) {
            EXPECT_EQ(c.ip, 0x0A000007);
            EXPECT_EQ(c.size, c.payload.size());
            int32_t v = int32_t(c.payload.size());
            // Only a four-byte payload is read as a number. Two pair entries of 76 bytes each
            // therefore show as 152, their size.
            if (c.payload.size() == 4) std::memcpy(&v, c.payload.constData(), 4);
            out.push_back({c.functionId, v});
        }
        return out;
    }

    KybConfigurationHandler& h = *KybConfigurationHandler::getInst();
    // gtest builds a new fixture for each test, so each starts with a fresh record and none of its
    // sent flags carries over.
    KYBData kyb = [] {
        KYBData r;
        r.ip = 0x0A000007;
        return r;
    }();
};

TEST_F(PerDeviceCommands, ConnectPrimaryPortOncePerRecordAndOnlyFromPorts0Or2) {
    // Both values have bit 0 set. The flag must stay false when nothing is sent, or the same
    // record could not send once its ports become 2.
    for (uint32_t ports : {1u, 3u}) {
        kyb.ports = ports;
        h.ConnectPrimaryPort(kyb);
        EXPECT_FALSE(kyb.connectPrimaryPortMessageSent);
    }
    EXPECT_TRUE(queued().empty());
    kyb.ports = 2;
    h.ConnectPrimaryPort(kyb);
    h.ConnectPrimaryPort(kyb);
    EXPECT_TRUE(kyb.connectPrimaryPortMessageSent);
    EXPECT_EQ(queued(), (std::vector<Queued>{{kPort, 0}, {kState, 1}}));
}

// Ports 2 has one bit set and queues nothing; 3 has both, and two calls queue one port command
// followed by one state command.
TEST_F(PerDeviceCommands, DisconnectSecondaryPortOnlyWithBothPorts) {
    kyb.ports = 2;
    h.DisconnectSecondaryPort(kyb);
    EXPECT_TRUE(queued().empty());
    kyb.ports = 3;
    h.DisconnectSecondaryPort(kyb);
    h.DisconnectSecondaryPort(kyb);
    EXPECT_EQ(queued(), (std::vector<Queued>{{kPort, 2}, {kState, 1}}));
}

// In mode 3 only the disable step queues, and the enable flag stays clear. That lets the same
// record send the enable pair after its mode changes to 1.
TEST_F(PerDeviceCommands, PersistentDisplaySwitchesFollowTheDisplayMode) {
    kyb.displayMode = 3;
    h.SendPersistentEnableMessage(kyb);
    h.SendPersistentDisableMessage(kyb);
    h.SendPersistentDisableMessage(kyb);
    EXPECT_FALSE(kyb.persistentEnableMessageSent);
    EXPECT_EQ(queued(), (std::vector<Queued>{{kPort, 3}, {kState, 2}}));
    kyb.displayMode = 1;
    h.SendPersistentEnableMessage(kyb);
    h.SendPersistentEnableMessage(kyb);
    EXPECT_EQ(queued(), (std::vector<Queued>{{kPort, 3}, {kState, 2}, {kPort, 4}, {kState, 7}}));
}

// The empty name and the empty pair list queue nothing, so each of those two steps appears once in
// the expected list.
TEST_F(PerDeviceCommands, StepsWithoutFlag) {
    h.ConnectSecondaryPort(kyb);
    h.ConnectSecondaryPort(kyb);
    EXPECT_TRUE(kyb.getConnectSecondaryPortMessageSent());
    h.DisplayErrorMessage(kyb);
    h.UpdateEdid(kyb, SECONDARY_EDID, QString());
    h.UpdateEdid(kyb, SECONDARY_EDID, QStringLiteral("KYB-A:_x"));
    h.updateKYBState(int(kyb.ip), CONFIG_START);
    h.compatiblityCheck(int(kyb.ip), CONFIG_START);
    h.UpdateKybPairTableMessage(int(kyb.ip), {});
    h.UpdateKybPairTableMessage(int(kyb.ip), QList<PairedInfoStruct>(2));
    // The second connect repeats the one still waiting: not queued again.
    EXPECT_EQ(queued(), (std::vector<Queued>{{kPort, 1},
                                             {kPort, 5},
                                             {int32_t(wizard::ManageSecondaryEdid), 8},
                                             {kState, 8},
                                             {int32_t(wizard::CheckCompatiblity), 8},
                                             {int32_t(wizard::ManagePairedInfo), 152}}));
}

// A late answer to an earlier link's command does not match the new link's:
// the ids are drawn for the process, not per link.
TEST_F(PerDeviceCommands, SequenceIdsAreNotReusedAcrossLinks) {
    // The id is read before the reset, which replaces the link and its queue. The configuration
    // handler itself must survive that reset.
    h.updateKYBState(int(kyb.ip), CONFIG_START);
    const int32_t first = WizardController::getInst()->getHandler()->queuedCommands().front().seqId;
    WizardController::getInst()->resetIPCSocket();
    h.updateKYBState(int(kyb.ip), CONFIG_START);
    EXPECT_NE(WizardController::getInst()->getHandler()->queuedCommands().front().seqId, first);
    EXPECT_EQ(WizardController::getInst()->getKybConfigurationHandler(), &h);
}

}  // namespace
