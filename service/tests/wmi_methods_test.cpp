// Each method operation through the real libhdmictl on the emulated WMI
// device: what reaches the device and the exit code for a method that
// succeeds, one whose status is not 0 and one whose ioctl fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "board_fixture.h"
#include "emu/wmi_device.h"
#include "log_test_support.h"
#include "wmi/kyb_wmi_methods.h"
#include "wmi/led_data.h"

namespace {

using Op = unsigned char (KybWmiMethods::*)(g_wmi_args_t*, wmi_output_t*);

// Runs on the failover board with a BIOS text of its own. The device is closed before the board
// goes, so no open handle is carried into the next test.
class WmiMethods : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        board().writeFile("/sys/class/dmi/id/bios_version", "KYBM1.0.12\n");
    }
    void TearDown() override {
        close_wmi_device();
        BoardTest::TearDown();
    }
};

// One method with the arguments given and the bytes that must arrive. They differ where a method
// uses only part of its arguments: 201 gets 2, 2, 3, 4 and sends 2, 0, 0, 0, while 209 passes all
// four on. 501, 505 and 101 send a fixed 1 whatever they are given, and 204 sends zeros.
struct Method {
    const char* name;
    Op op;
    unsigned request;
    std::array<unsigned char, 4> args;
    std::array<unsigned char, 4> sent;  // the first bytes at the device
    // Where this is 0 (601, 206 and 209) the exit code does not show a bad status, so a caller has
    // to look at the first output byte as well.
    unsigned char onStatus;             // exit code when the device answers status 7
};

constexpr unsigned char F = 0xFF;

// clang-format off
const Method kMethods[] = {
    {"601", &KybWmiMethods::PlatformCapabilityReport,      emu::wmi::kCapabilityReport, {1, 2, 3, 4}, {1, 0, 0, 0}, 0},
    {"201", &KybWmiMethods::GetAddressOnHdmiViaCec,        emu::wmi::kAddress,          {2, 2, 3, 4}, {2, 0, 0, 0}, F},
    {"202", &KybWmiMethods::GetEdidOnHdmi,                 emu::wmi::kEdid,             {2, 2, 3, 4}, {2, 0, 0, 0}, F},
    {"203", &KybWmiMethods::GetHpdStatusOnHdmi,            emu::wmi::kHotPlug,          {2, 2, 3, 4}, {2, 0, 0, 0}, F},
    {"204", &KybWmiMethods::SystemHdmiProperty,            emu::wmi::kPortProperty,     {1, 2, 3, 4}, {0, 0, 0, 0}, F},
    {"205", &KybWmiMethods::SetDisplayDevicePower,         emu::wmi::kSetPower,         {2, 1, 3, 4}, {2, 1, 0, 0}, F},
    {"206", &KybWmiMethods::QueryDisplayDevicePowerStatus, emu::wmi::kGetPower,         {2, 2, 3, 4}, {2, 0, 0, 0}, 0},
    {"207", &KybWmiMethods::SwitchDisplayDeviceHdmiTo,     emu::wmi::kSwitchDisplay,    {2, 2, 3, 4}, {2, 0, 0, 0}, F},
    {"208", &KybWmiMethods::DisplayDeviceAudioVolume,      emu::wmi::kAudioVolume,      {2, 1, 3, 4}, {2, 1, 0, 0}, F},
    {"209", &KybWmiMethods::CecMessagePassingThrough,      emu::wmi::kCecMessage,       {5, 6, 7, 8}, {5, 6, 7, 8}, 0},
    {"501", &KybWmiMethods::GetDisplayEmulationMode,       emu::wmi::kEmulationMode,    {9, 9, 9, 9}, {1, 0, 0, 0}, F},
    {"505", &KybWmiMethods::GetDisplayEmulationFor_SWCTRL, emu::wmi::kGetEmulationSw,   {9, 9, 9, 9}, {1, 0, 0, 0}, F},
    {"506", &KybWmiMethods::SetDisplayEmulationFor_SWCTRL, emu::wmi::kSetEmulationSw,   {1, 3, 2, 4}, {1, 3, 2, 0}, F},
    {"604", &KybWmiMethods::SetQeldSwControlMode,          emu::wmi::kQeldControlMode,  {1, 1, 2, 4}, {1, 1, 2, 0}, F},
    {"101", &KybWmiMethods::QueryLedGroupAttribute,        emu::wmi::kLedQuery,         {9, 9, 9, 9}, {1, 0, 0, 0}, F},
    {"102", &KybWmiMethods::UpdateLedGroupAttribute,       emu::wmi::kLedUpdate,        {0, 0, 0, 0}, {1, 0, 0, 0}, F},
};
// clang-format on

TEST_F(WmiMethods, EachMethodReachesTheDeviceAndGivesItsExitCode) {
    LogCapture log;
    KybWmiMethods wmi(nullptr, [] { return QList<QString>{}; });
    EXPECT_TRUE(log.has("Wmi Device Open Successfully"));
    LEDData::getInst()->setHeartbeatLed_C(LED_AMBER);

    enum Outcome { kOk, kStatus, kIoctl };
    for (const Method& m : kMethods) {
        for (Outcome outcome : {kOk, kStatus, kIoctl}) {
            SCOPED_TRACE(std::string(m.name) + " outcome " + std::to_string(outcome));
            // Faults and requests of the previous outcome are cleared, so that the single request
            // counted below belongs to this call.
            emu::wmi::clearFaults(board());
            emu::wmi::clearRequests(board());
            if (outcome == kStatus) emu::wmi::injectStatus(board(), m.request, 7);
            if (outcome == kIoctl) emu::wmi::injectErrno(board(), m.request, EIO);

            g_wmi_args_t args{};
            std::copy(m.args.begin(), m.args.end(), args.arg);
            wmi_output_t out;
            // The filler tells an untouched block from a written one: success must replace the
            // first byte with 0, and a failed ioctl must leave 0xAB there.
            std::fill(std::begin(out.out), std::end(out.out), 0xAB);
            const unsigned char code = (wmi.*m.op)(&args, &out);

            const auto calls = emu::wmi::requests(board());
            // A request is recorded even when its ioctl fails, so the count is 1 for all three
            // outcomes. The assert also guards the reads of calls[0].
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].code, emu::wmi::requestCode(m.request));
            // 102 takes its block from the shared LEDData and not from the arguments, so the row's
            // sent bytes are not compared for it.
            if (m.request == emu::wmi::kLedUpdate) {
                const auto led = LEDData::getInst()->getLEDBytes();
                EXPECT_TRUE(std::equal(led.begin(), led.end(), calls[0].block.begin()));
            } else {
                // Together the two checks show that unused arguments do not leak to the device:
                // 506 is given 1, 3, 2, 4 and the device sees 1, 3, 2 and then zeros.
                EXPECT_TRUE(std::equal(m.sent.begin(), m.sent.end(), calls[0].block.begin()));
                EXPECT_TRUE(
                    std::all_of(calls[0].block.begin() + 4, calls[0].block.end(), [](uint8_t b) { return b == 0; }));
            }
            switch (outcome) {
                case kOk:
                    EXPECT_EQ(code, 0);
                    EXPECT_EQ(out.out[0], 0);
                    break;
                case kStatus:
                    EXPECT_EQ(code, m.onStatus);
                    EXPECT_EQ(out.out[0], 7);  // the driver's block comes back as it is
                    break;
                case kIoctl:
                    EXPECT_EQ(code, 0xFF);
                    EXPECT_EQ(out.out[0], 0xAB);  // left alone
                    break;
            }
        }
    }
}

// Sets three LEDs in the shared LEDData, writes the block with 102 and compares it with what the
// device holds. The arguments stay zero because the write does not take its data from them.
TEST_F(WmiMethods, TheLedWriteLeavesTheDeviceWithTheServicesBlock) {
    KybWmiMethods wmi(nullptr, [] { return QList<QString>{}; });
    auto led = LEDData::getInst();
    led->setPowerLed_A(2);
    led->setHeartbeatLed_C(LED_RED);
    led->setEthernetPortLed_2(3);
    g_wmi_args_t args{};
    wmi_output_t out{};
    ASSERT_EQ(wmi.UpdateLedGroupAttribute(&args, &out), 0);
    const auto bytes = led->getLEDBytes();
    const auto device = emu::wmi::ledBlock(board());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), device.begin()));
    // Fixes the place of one LED in the block: the heartbeat LED C is byte 88. Comparing whole
    // blocks would not notice if both sides moved it.
    EXPECT_EQ(device[88], LED_RED);
    // Reading it back gives what was written (byte 0 is the status).
    ASSERT_EQ(wmi.QueryLedGroupAttribute(&args, &out), 0);
    EXPECT_TRUE(std::equal(bytes.begin() + 1, bytes.end(), out.out + 1));
}

// Status 226 is an exception for 204: the table above expects 0xFF for status 7, but here the exit
// code is 0. The status still comes back in the first output byte, where the caller can tell this
// answer from a plain success.
TEST_F(WmiMethods, SoftwareControlOffStillAnswersThePortProperty) {
    KybWmiMethods wmi(nullptr, [] { return QList<QString>{}; });
    emu::wmi::injectStatus(board(), emu::wmi::kPortProperty, 226);
    g_wmi_args_t args{};
    wmi_output_t out{};
    EXPECT_EQ(wmi.SystemHdmiProperty(&args, &out), 0);
    EXPECT_EQ(out.out[0], 226);
}

TEST_F(WmiMethods, ADeviceThatDoesNotOpenFailsEveryMethod) {
    // The constructor opens the device, so the fault and the log capture have to be in place
    // before the object is made.
    emu::wmi::injectOpenErrno(board(), EACCES);
    LogCapture log;
    KybWmiMethods wmi(nullptr, [] { return QList<QString>{}; });
    EXPECT_TRUE(log.has("Wmi Device failed to Open Successfully"));
    EXPECT_FALSE(log.has("Wmi Device Open Successfully"));
    for (const Method& m : kMethods) {
        g_wmi_args_t args{};
        std::copy(m.args.begin(), m.args.end(), args.arg);
        wmi_output_t out{};
        // Here 601, 206 and 209 give 0xFF too: they pass over a bad status, but not a call that
        // could not be made.
        EXPECT_EQ((wmi.*m.op)(&args, &out), 0xFF) << m.name;
    }
    EXPECT_TRUE(emu::wmi::requests(board()).empty());
    // Closing is logged even though the open failed, so the message does not prove that a device
    // was open.
    wmi.closeWMI();
    EXPECT_TRUE(log.has("Wmi Device Closed Successfully"));
}

// A null argument or output block gives 0xFF before anything is sent, which the empty request
// record confirms. 501 works without an argument because it sends its own fixed 1.
TEST_F(WmiMethods, AMissingBlockIsAFailedCall) {
    KybWmiMethods wmi(nullptr, [] { return QList<QString>{}; });
    g_wmi_args_t args{{2, 0, 0, 0}};
    wmi_output_t out{};
    EXPECT_EQ(wmi.SwitchDisplayDeviceHdmiTo(nullptr, &out), 0xFF);
    EXPECT_EQ(wmi.SwitchDisplayDeviceHdmiTo(&args, nullptr), 0xFF);
    EXPECT_EQ(wmi.UpdateLedGroupAttribute(&args, nullptr), 0xFF);
    EXPECT_TRUE(emu::wmi::requests(board()).empty());
    // Methods whose argument the library does not read need none.
    EXPECT_EQ(wmi.GetDisplayEmulationMode(nullptr, &out), 0);
    // The list comes from the function given to the constructor, which returns an empty one here.
    EXPECT_EQ(wmi.GetEdidfromSystem(), QList<QString>{});
}

}  // namespace
