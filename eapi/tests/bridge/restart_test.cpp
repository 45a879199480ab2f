// boardlinkd stopped and started again: the library registers again after
// a call that got no answer, and serves the process again.
#include <chrono>

#include "eapi_bridge_support.h"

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
    int product = -1;
    ASSERT_EQ(TeskGetDeviceProductInfo(&product), EAPI_STATUS_SUCCESS);
    ASSERT_EQ(stopDaemon(SIGTERM), 0);

    // The first call after the stop waits for its answer, but not past the
    // bridge's time-out; the next one tries to register first and, with no
    // daemon, sends nothing.
    int p = -77;
    auto start = Clock::now();
    EXPECT_EQ(TeskGetDeviceProductInfo(&p), EAPI_STATUS_ERROR);
    EXPECT_LT(Clock::now() - start, kBridgeWait + kSlack);
    start = Clock::now();
    EXPECT_EQ(TeskGetDeviceProductInfo(&p), EAPI_STATUS_ERROR);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(p, -77);

    const int pidLines = count("Received pid: " + std::to_string(::getpid()));
    startDaemon();
    EXPECT_EQ(TeskGetDeviceProductInfo(&p), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(p, product);
    EXPECT_EQ(count("Received pid: " + std::to_string(::getpid())), pidLines + 1);
    // Registered again: no further registration.
    EXPECT_EQ(TeskGetDeviceProductInfo(&p), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(count("Received pid: " + std::to_string(::getpid())), pidLines + 1);
}

}  // namespace
