// Hot-plug results: port status, its signals, the heartbeat and LED on
// losing port 1, the switch to port 1 and the hold for a silent partner.
#include <gtest/gtest.h>

#include <cstring>

#include "common/wmi_method_ids.h"
#include "wmi/led_data.h"
#include "wmi_controller_test_support.h"

namespace wmitest {
namespace {

using namespace WmiC;

// Runs twice, once per LED setting, each pass on a new controller. The controller combines both
// ports into one value, with port 1 as bit 1 and port 2 as bit 2, and publishes it only when a
// port 2 read closes the round. Both in gives 3, and losing port 1 gives 2.
TEST_F(WmiControllerTest, PortStatusChangesAreSignalledAfterPort2Reads) {
    for (bool ledFlag : {true, false}) {
        SCOPED_TRACE(ledFlag ? "LED setting on" : "LED setting off");
        *LEDData::getInst() = LEDData();
        store.setHardwareLEDSupportSetting(ledFlag ? 1 : 0);
        store.setPlayerFailOverValue(1);
        peers->calls.clear();
        setHpdIn(1, true);
        WmiController& c = make();
        int changes = 0;
        int kybInfo = 0;
        QObject::connect(&c, &WmiController::notifyhpdInOutPortStatusChanged, [&] { ++changes; });
        QObject::connect(&c, &WmiController::notifyWMICallExecutedForKYBInfo, [&] { ++kybInfo; });

        cycleUntilRead(1);
        EXPECT_EQ(changes, 0);  // a port-1 read alone signals nothing
        cycleUntilRead(2);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(c.getCurrentKyb().ports, 3);
        EXPECT_EQ(peers->calls, (std::vector<std::string>{"refresh pairing", "send on"}));
        // A round that finds the same two states raises no signal.
        cycleUntilRead(2);
        EXPECT_EQ(changes, 1);

        setHpdIn(1, false);
        cycleUntilRead(1);
        EXPECT_EQ(changes, 1);
        // The loss is already read, but the published value stays 3 until port 2 has been read
        // too.
        EXPECT_EQ(c.getCurrentKyb().ports, 3);
        cycleUntilRead(2);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(c.getCurrentKyb().ports, 2);
        ASSERT_FALSE(peers->calls.empty());
        EXPECT_EQ(peers->calls.back(), "send off");
        const auto queued = c.queuedCalls();
        if (ledFlag) {
            // The red heartbeat is stored in the shared block at once, while the write that
            // carries it to the device still waits in the queue.
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0].methodId, 102);
            EXPECT_EQ(queued[0].priority, PRIORITY_SERVICE);
            EXPECT_EQ(LEDData::getInst()->getLEDBytes()[LEDData::kHeartbeatLedByte], LED_RED);
        } else {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(LEDData::getInst()->getHeartbeatLedColor(), 0);
        }
        EXPECT_EQ(kybInfo, 1);
    }
}

// The second cycle is spent on the released switch, so the device has seen only the port 1 read. A
// later switch to port 2 must still get through.
TEST_F(WmiControllerTest, WithoutANetworkTheSwitchToPort1IsReleasedAndPort2StillRuns) {
    store.setPlayerFailOverValue(1);
    netUp = false;
    emu::wmi::update(board(), [](emu::wmi::State& s) { s.shownPort = 2; });
    WmiController& c = make();
    cycles(2);  // port 1 read queues the switch to port 1, which is released
    EXPECT_EQ(seen(), (std::vector<Seen>{{203, 1}}));
    EXPECT_TRUE(logged(QtWarningMsg, "Primary Port NOT conencted"));
    EXPECT_EQ(shownPort(), 2);

    // Port 2 is already shown, so the display is put on port 1 first; otherwise the check after
    // the switch would pass without it.
    emu::wmi::update(board(), [](emu::wmi::State& s) { s.shownPort = 1; });
    c.invokeWMIcall(g_wmi_args_t{{2, 0, 0, 0}}, SWITCH_HDMI_DISPLAY_DEVICE_TO_ID);
    cycles(1);
    EXPECT_EQ(shownPort(), 2);
    EXPECT_TRUE(logged(QtInfoMsg, "Success - Switching display is successful on Port - [2]"));
}

TEST_F(WmiControllerTest, ASilentPartnerKeepsTheDisplayOnPort2UntilItIsBack) {
    store.setPlayerFailOverValue(1);
    WmiController& c = make();
    ConfigKYBDetail partner;
    std::strcpy(partner.key, "0123456789abcdef0123456789abcdef");
    c.multicastKybList({partner});

    // Two conditions must hold before a partner's silence queues anything: this device has a
    // display id, and the key is in the partner list. Each is left unmet in turn.
    c.kybDownCall(QString::fromLatin1(partner.key));  // no display id yet
    EXPECT_TRUE(c.queuedCalls().empty());
    EXPECT_TRUE(logged(QtWarningMsg, "CurrentKyb.edidList is empty"));
    c.setEdid(PRIMARY_EDID, "primary-id");
    c.kybDownCall("ffffffffffffffffffffffffffffffff");
    EXPECT_TRUE(logged(QtWarningMsg, "not found in networkKYBList (size=1)"));
    EXPECT_TRUE(c.queuedCalls().empty());

    // A full round brings the display to port 1, so the later move to port 2 can only come from
    // the down call.
    cycleUntilRead(2);
    ASSERT_EQ(shownPort(), 1);
    c.kybDownCall(QString::fromLatin1(partner.key));
    cycles(1);
    EXPECT_EQ(shownPort(), 2);
    // Port 1 is still plugged in, so the polls in these cycles would otherwise bring the display
    // back; the hold skips that switch.
    for (int i = 0; i < 8; ++i) {
        cycles(1);
        EXPECT_EQ(shownPort(), 2) << "cycle " << i;
    }
    EXPECT_TRUE(logged(QtWarningMsg, "Switch to port 1 skipped"));

    c.kybUpCall();
    // The up call need not move the display itself, so the switch gets up to three cycles to run.
    for (int i = 0; i < 3 && shownPort() != 1; ++i) cycles(1);
    EXPECT_EQ(shownPort(), 1);
}

}  // namespace
}  // namespace wmitest
