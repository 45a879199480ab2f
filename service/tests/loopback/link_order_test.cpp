// Order and wholeness: a burst is answered in arrival order, also one longer
// than a read pass, and replies sent at once from four threads each arrive
// whole.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cstring>
#include <map>
#include <thread>

#include "loopback_test_support.h"

namespace looptest {
namespace {

TEST(LoopbackOrder, ABurstOfThreeIsAnsweredInOrder) {
    ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun";
    Link link;
    link.heartbeatSenders = {42};
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    // All three wait in the socket before the event loop runs.
    ASSERT_TRUE(desktop.send(command(0x40000001)));
    ASSERT_TRUE(desktop.send(command(0x10000004)));
    ASSERT_TRUE(desktop.send(command(0x40000002)));
    const std::vector<QByteArray> expected = {reply(0x40000001, 1, int32Bytes({0})), reply(0x10000004, 1, "5.0.0.4"),
                                              reply(0x40000002, 1, int32Bytes({42}))};
    for (const auto& e : expected) {
        const auto got = desktop.receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, e);
    }
}

// The socket is read a share per pass; what a pass leaves is read in the
// next ones, and a command after the burst, once all is quiet, is read too
// (a pass that found the socket already emptied must not leave it deaf).
TEST(LoopbackOrder, ABurstLongerThanAPassAndALaterCommandAreAllAnswered) {
    ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun";
    Link link;
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    const QByteArray version = reply(0x10000004, 1, "5.0.0.4");
    for (int round = 0; round < 3; ++round) {
        const int burst = round == 0 ? 1 : round * ipc::UDPSocket::kDatagramsPerPass + 5;
        for (int i = 0; i < burst; ++i) ASSERT_TRUE(desktop.send(command(0x10000004)));
        for (int i = 0; i < burst; ++i) {
            const auto got = desktop.receive();
            ASSERT_TRUE(got.has_value()) << "round " << round << ", answer " << i << " of " << burst;
            EXPECT_EQ(*got, version);
        }
        // The quiet after the burst, then one command alone.
        QTest::qWait(100);
        ASSERT_TRUE(desktop.send(command(0x10000004)));
        const auto later = desktop.receive();
        ASSERT_TRUE(later.has_value()) << "the command after the burst of round " << round;
        EXPECT_EQ(*later, version);
    }
}

// Main, alive-notice, WMI worker and wizard-link threads at once.
TEST(LoopbackOrder, RepliesFromFourThreadsArriveWhole) {
    ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun";
    Link link;
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    constexpr int kEach = 25;
    std::atomic<int> waiting{4};
    auto together = [&] {
        --waiting;
        while (waiting.load() > 0) std::this_thread::yield();
    };
    wmi_output_t out{};
    std::memset(out.out, 0x5A, sizeof out.out);
    QList<PairedInfoStruct> table(6);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        together();
        for (int i = 0; i < kEach; ++i) link.receiver.setServiceHeartBeat();
    });
    threads.emplace_back([&] {
        together();
        for (int i = 0; i < kEach; ++i) link.receiver.setWMICallOutput(out, 203);
    });
    threads.emplace_back([&] {
        together();
        const QByteArray relay(6 * 76, '\x11');
        for (int i = 0; i < kEach; ++i)
            link.sender.sendDataResponse({int32_t(0x90000009u), int32_t(relay.size()), relay.constData()}, 1);
    });
    threads.emplace_back([&] {
        together();
        for (int i = 0; i < kEach; ++i) link.receiver.GetServiceVersion({});
    });
    for (auto& t : threads) t.join();

    std::map<int32_t, int> counts;
    for (int i = 0; i < 4 * kEach; ++i) {
        const auto got = desktop.receive();
        ASSERT_TRUE(got.has_value()) << "after " << i;
        ASSERT_GE(got->size(), 12);
        int32_t code = 0, status = 0, size = 0;
        std::memcpy(&code, got->constData(), 4);
        std::memcpy(&status, got->constData() + 4, 4);
        std::memcpy(&size, got->constData() + 8, 4);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(size, got->size() - 12);
        const QByteArray payload = got->mid(12);
        switch (code) {
        case 0x50000002: EXPECT_EQ(size, 4); break;
        case 0x50000001: EXPECT_EQ(payload, int32Bytes({203}) + QByteArray(256, '\x5A')); break;
        case int32_t(0x90000009u): EXPECT_EQ(payload, QByteArray(6 * 76, '\x11')); break;
        case 0x10000004: EXPECT_EQ(payload, "5.0.0.4"); break;
        default: ADD_FAILURE() << "code " << std::hex << code;
        }
        ++counts[code];
    }
    EXPECT_EQ(counts, (std::map<int32_t, int>{{0x10000004, kEach},
                                              {0x50000001, kEach},
                                              {0x50000002, kEach},
                                              {int32_t(0x90000009u), kEach}}));
}

}  // namespace
}  // namespace looptest
