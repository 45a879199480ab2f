// Calls from several threads at once: each gets its own call's answer.
#include <atomic>
#include <chrono>
#include <thread>

#include "eapi_bridge_support.h"

namespace {

using namespace eapi_test;

constexpr const char* kKybHwmon = "/sys/devices/platform/qeld_hwmon/hwmon/hwmon4/";

using EapiThreads = EapiBridgeTest;

TEST_F(EapiThreads, ThreeThreadsEachGetTheirOwnAnswers) {
    board().writeFile(std::string(kKybHwmon) + "temp5_input", "-5500\n");
    board().writeFile(std::string(kKybHwmon) + "in3_input", "12345\n");
    startAndInitialize();
    int product = 0;
    ASSERT_EQ(TeskGetDeviceProductInfo(&product), EAPI_STATUS_SUCCESS);

    // Rounds, and a time after which no thread starts another call: a call
    // that lost its answer to another thread waits out the bridge's time-out
    // once and fails, instead of every round doing so.
    constexpr int kRounds = 400;
    const auto stopAfter = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto going = [&](int i) { return i < kRounds && std::chrono::steady_clock::now() < stopAfter; };
    std::atomic<int> wrong{0}, failed{0}, calls{0};
    auto reader = [&](uint32_t id, uint32_t expected) {
        for (int i = 0; going(i); ++i, ++calls) {
            uint32_t value = 0;
            if (EApiBoardGetValue(id, &value) != EAPI_STATUS_SUCCESS)
                ++failed;
            else if (value != expected)
                ++wrong;
        }
    };
    std::thread temperature(reader, 0x20005u, 2677u);
    std::thread voltage(reader, 0xA1001u, 12345u);
    std::thread productClass([&] {
        for (int i = 0; going(i); ++i, ++calls) {
            int p = -1;
            if (TeskGetDeviceProductInfo(&p) != EAPI_STATUS_SUCCESS)
                ++failed;
            else if (p != product)
                ++wrong;
        }
    });
    temperature.join();
    voltage.join();
    productClass.join();
    EXPECT_EQ(calls.load(), 3 * kRounds) << "not done in time";
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
