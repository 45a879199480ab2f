// The send loop in a thread of its own, at short steps, into a capture.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "discovery_test_support.h"

namespace discoverytest {
namespace {

using namespace std::chrono_literals;

class SenderTest : public DiscoveryTest {
protected:
    std::unique_ptr<multicast::MulticastSender> makeSender(std::chrono::milliseconds step) {
        multicast::SenderOptions o{step, deps().ownRecord.hostName, deps().ownRecord.interfaces};
        return std::make_unique<multicast::MulticastSender>(std::make_unique<CaptureSink>(sent), o);
    }
    // Types sent so far, as a string of digits.
    std::string types() {
        std::lock_guard<std::mutex> lock(sent->mutex);
        std::string out;
        for (const auto& d : sent->sent) out += char('0' + d[0]);
        return out;
    }
    // Runs the loop until `count` datagrams went out (bounded), then stops it.
    std::string runUntil(multicast::MulticastSender& s, size_t count) {
        auto loop = std::async(std::launch::async, [&s] { s.sendDatagram(); });
        for (int i = 0; i < 1000 && types().size() < count; ++i) std::this_thread::sleep_for(2ms);
        s.setThreadlive(false);
        EXPECT_EQ(loop.wait_for(5s), std::future_status::ready);
        return types().substr(0, count);
    }
};

TEST_F(SenderTest, StateSixWithoutStatusKeepsTheLongerCycle) {
    auto s = makeSender(50ms);
    auto record = own();
    record.currentState = 6;
    s->SetKYBInfo(record);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runUntil(*s, 6), "212121");
    // Two cycles of three steps and one more step lie before the sixth;
    // cycles of two steps would take five.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 6 * 50ms);

    sent->sent.clear();
    PairedInfoStruct status;
    status.ipAddress = record.ip;
    status.heartbeatStatus = 1;
    s->setHeartBeatStatus(status);
    s->setThreadlive(true);
    EXPECT_EQ(runUntil(*s, 6), "213213");
    std::lock_guard<std::mutex> lock(sent->mutex);
    EXPECT_EQ(sent->sent[2].size(), 78);
}

TEST_F(SenderTest, ClearingLiveEndsTheLoopDuringASleep) {
    auto s = makeSender(std::chrono::hours(1));
    s->SetKYBInfo(own());
    auto loop = std::async(std::launch::async, [&s] { s->sendDatagram(); });
    for (int i = 0; i < 1000 && types().empty(); ++i) std::this_thread::sleep_for(2ms);
    ASSERT_EQ(types(), "2");
    s->setThreadlive(false);
    EXPECT_EQ(loop.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(types(), "2");
}

TEST_F(SenderTest, SilentWithoutAnAddress) {
    ip->store(0);
    auto s = makeSender(1ms);
    s->SetKYBInfo(own());
    auto loop = std::async(std::launch::async, [&s] { s->sendDatagram(); });
    for (int i = 0; i < 5000 && s->turns() < 20; ++i) std::this_thread::sleep_for(2ms);
    s->setThreadlive(false);
    EXPECT_EQ(loop.wait_for(5s), std::future_status::ready);
    EXPECT_GE(s->turns(), 20u) << "the loop hardly ran";
    EXPECT_EQ(types(), "");
}

}  // namespace
}  // namespace discoverytest
