// boardlinkd stopped and started again: the library registers again after
// a call that got no answer, and serves the process again.
#include <chrono>

#include "eapi_bridge_support.h"
#include "emu/usb_power.h"

namespace {

using namespace eapi_test;
using Clock = std::chrono::steady_clock;

// How long libboardlink waits for an answer, and what the test allows
// beyond it.
constexpr auto kBridgeWait = std::chrono::seconds(60);
constexpr auto kSlack = std::chrono::seconds(10);

class EapiRestart : public EapiBridgeTest {
protected:
    int model() const override { return kEcWatchdog; }
};

TEST_F(EapiRestart, ServesAgainAfterADaemonRestart) {
    startAndInitialize();
    unsigned int powered = 0;
    ASSERT_EQ(TeskGetUsbPowerStatusByGroup(&powered), EAPI_STATUS_SUCCESS);
    ASSERT_NE(powered & 0x2u, 0u) << "switch 1 is not on to begin with";
    ASSERT_EQ(stopDaemon(SIGTERM), 0);

    // The first call after the stop waits for its answer, but not past the
    // bridge's time-out; the next one tries to register first and, with no
    // daemon, sends nothing.
    auto start = Clock::now();
    EXPECT_EQ(TeskSetUsbPowerBySingle(1, false), EAPI_STATUS_ERROR);
    EXPECT_LT(Clock::now() - start, kBridgeWait + kSlack);
    start = Clock::now();
    EXPECT_EQ(TeskSetUsbPowerBySingle(2, false), EAPI_STATUS_ERROR);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

    const std::string registered = "Received pid: " + std::to_string(::getpid());
    const int registrations = count(registered);
    startDaemon();
    unsigned int after = 0;
    EXPECT_EQ(TeskGetUsbPowerStatusByGroup(&after), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(count(registered), registrations + 1);
    // Neither switch request ran late, on the daemon's return.
    EXPECT_EQ(after, powered);
    EXPECT_TRUE(emu::usbPowerWrites(board()).empty());
    // Registered again: no further registration.
    EXPECT_EQ(TeskGetUsbPowerStatusByGroup(&after), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(count(registered), registrations + 1);
}

}  // namespace
