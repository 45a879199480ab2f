// The queue: which calls are kept at which priority, what is dropped, and
// the order the device sees them in.
#include <gtest/gtest.h>

#include "common/wmi_method_ids.h"
#include "wmi/led_data.h"
#include "wmi_controller_test_support.h"

namespace wmitest {
namespace {

using namespace WmiC;

struct QueueRow {
    int method;
    int port;
    int service;
    PriorityConstants asked;
    int kept;  // 0: dropped
};

// clang-format off
const QueueRow kQueueRows[] = {
    {207, 2, 1, PRIORITY_DEFAULT, 3},
    {207, 1, 1, PRIORITY_DEFAULT, 6},
    {207, 3, 1, PRIORITY_DEFAULT, 0},
    {207, 2, 1, PRIORITY_HPD_PORT1, 3},   // the asked priority is replaced
    {202, 1, 1, PRIORITY_DEFAULT, 4},
    {202, 2, 1, PRIORITY_DEFAULT, 5},
    {203, 1, 1, PRIORITY_DEFAULT, 7},
    {203, 2, 1, PRIORITY_DEFAULT, 8},
    {203, 3, 1, PRIORITY_DEFAULT, 0},
    {203, 3, 1, PRIORITY_SERVICE, 1},     // priority 1 is kept as asked
    {204, 1, 1, PRIORITY_DEFAULT, 0},     // no rule for the method
    {204, 1, 0, PRIORITY_DEFAULT, 2},     // a call for the desktop
    {506, 1, 1, PRIORITY_SERVICE, 1},
};
// clang-format on

TEST_F(WmiControllerTest, EachCallIsKeptAtItsPriorityOrDropped) {
    for (const QueueRow& row : kQueueRows) {
        SCOPED_TRACE(testing::Message() << row.method << " port " << row.port << " service " << row.service
                                        << " asked " << row.asked);
        WmiController& c = make();
        g_wmi_args_t args{{static_cast<unsigned char>(row.port), 0, 0, 0}};
        c.onWMIClassMethodCall(row.method, &args, nullptr, row.asked, row.service);
        c.onWMIClassMethodCall(row.method, &args, nullptr, row.asked, row.service);
        const auto queued = c.queuedCalls();
        if (row.kept == 0) {
            EXPECT_TRUE(queued.empty());
            continue;
        }
        // A second call of the kind waits beside the first only at priority 1.
        ASSERT_EQ(queued.size(), row.kept == 1 ? 2u : 1u);
        EXPECT_EQ(queued[0].priority, row.kept);
        EXPECT_EQ(queued[0].methodId, row.method);
        EXPECT_EQ(queued[0].args.arg[0], row.port);
    }
}

TEST_F(WmiControllerTest, ASecondDesktopCallIsDroppedAndOnlyOneReplyComes) {
    WmiController& c = make();
    std::vector<int> replies;
    QObject::connect(&c, &WmiController::notifyWMICallOutput, [&](wmi_output_t, int id) { replies.push_back(id); });
    c.invokeWMIcallForApplication(g_wmi_args_t{{1, 0, 0, 0}}, GET_ADDRESS_ON_HDMI_PORT_ID);
    c.invokeWMIcallForApplication(g_wmi_args_t{{2, 0, 0, 0}}, GET_DISPLAY_DEVICE_POWER_STATE_ID);
    cycles(4);
    EXPECT_EQ(replies, std::vector<int>{GET_ADDRESS_ON_HDMI_PORT_ID});
    const auto s = seen();
    EXPECT_EQ(std::count(s.begin(), s.end(), Seen{206, 2}), 0);
}

TEST_F(WmiControllerTest, TheDesktopGetsOnlyTheMethodsItSends) {
    WmiController& c = make();
    for (int id : {506, 604, 101, 102, 7})
        c.invokeWMIcallForApplication(g_wmi_args_t{{1, 1, 0, 0}}, id);
    c.invokeWMIcallForLed(LED_RED, LEDData::kHeartbeatLedByte, 101);
    c.invokeWMIcallForLed(LED_RED, LEDData::kHeartbeatLedByte, 506);
    EXPECT_TRUE(c.queuedCalls().empty());
    EXPECT_TRUE(logged(QtWarningMsg, "WMI method [506] is not taken from the desktop application"));
    EXPECT_EQ(LEDData::getInst()->getHeartbeatLedColor(), 0);

    for (int id : {201, 205, 209, 505, 601}) {
        make().invokeWMIcallForApplication(g_wmi_args_t{{1, 0, 0, 0}}, id);
        EXPECT_EQ(wmi().queuedCalls().size(), 1u) << id;
    }
}

TEST_F(WmiControllerTest, OneLedWriteWaitsAndSendsTheWholeBlock) {
    WmiController& c = make();
    std::vector<int> replies;
    QObject::connect(&c, &WmiController::notifyWMICallOutput, [&](wmi_output_t, int id) { replies.push_back(id); });
    c.invokeWMIcallForLed(2, LEDData::kPowerLedByte, 102);
    c.invokeWMIcallForLed(LED_RED, LEDData::kHeartbeatLedByte, 102);
    c.invokeWMIcallForLed(1, 58, 102);  // no LED there: nothing stored, still queued
    ASSERT_EQ(c.queuedCalls().size(), 1u);
    cycles(1);
    EXPECT_EQ(replies, std::vector<int>{102});  // not a service call: the result goes back
    const auto block = emu::wmi::ledBlock(board());
    EXPECT_EQ(block[LEDData::kPowerLedByte], 2);
    EXPECT_EQ(block[LEDData::kHeartbeatLedByte], LED_RED);
    EXPECT_TRUE(logged(QtInfoMsg, "invoke led data  inputdata = [1] , bytenumber = [58]"));

    // The next request after the write runs queues a write again.
    c.slotTAddWMICallToChangeLed_C_Color(LED_AMBER);
    c.slotTAddWMICallToChangeLed_C_Color(LED_AMBER);
    EXPECT_EQ(c.queuedCalls().size(), 1u);
    EXPECT_TRUE(logged(QtInfoMsg, "LED C::Current State:: 2"));
}

TEST_F(WmiControllerTest, PrioritiesRunSmallestFirstAndEqualOnesInArrivalOrder) {
    store.setPlayerFailOverValue(1);
    WmiController& c = make();
    cycles(1);  // port 1 read: port 1 is in, so a switch to port 1 waits (6)
    ASSERT_EQ(seen(), (std::vector<Seen>{{203, 1}}));
    emu::wmi::clearRequests(board());

    c.invokeWMIcall(g_wmi_args_t{{2, 0, 0, 0}}, GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID);  // 8
    c.invokeWMIcall(g_wmi_args_t{{2, 0, 0, 0}}, SWITCH_HDMI_DISPLAY_DEVICE_TO_ID);          // 3
    c.invokeWMIcallForApplication(g_wmi_args_t{{1, 0, 0, 0}}, GET_ADDRESS_ON_HDMI_PORT_ID);  // 2
    c.invokeQueryWMIcallForLed();                                                            // 1
    c.onWMIClassMethodCall(205, nullptr, nullptr, PRIORITY_SERVICE, 1);                     // 1, after it
    cycles(6);
    EXPECT_EQ(seen(), (std::vector<Seen>{{101, 1}, {205, 0}, {201, 1}, {207, 2}, {207, 1}, {203, 2}}));
}

TEST_F(WmiControllerTest, AnEmptyQueueReadsPort1NowAndPort2NextCycle) {
    setHpdIn(1, false);  // no switch to port 1 comes in between
    make();
    cycles(1);
    EXPECT_EQ(seen(), (std::vector<Seen>{{203, 1}}));
    cycles(1);
    EXPECT_EQ(seen(), (std::vector<Seen>{{203, 1}, {203, 2}}));
}

}  // namespace
}  // namespace wmitest
