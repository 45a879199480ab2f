// Servers that never finish an answer: a check ends by its deadline or when
// the worker is ended, reads no more of a body than it needs, and holds up
// neither the other servers' checks nor the tick's LED status.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "common/kyb_ip_address.h"
#include "net_fixture.h"

namespace {

using namespace srvtest;
using namespace std::chrono_literals;

// Far more than any bound below: a check or an ending that takes this long
// was not cut off.
constexpr auto kStuck = 30s;

struct Answer {
    const char* url;
    SERVER_STATE state;
};

TEST_F(NetTest, AnAnswerWithoutEndIsCutOffAndNotKept) {
    rebuildWorker(3000, 60000);
    // A byte every 500 ms keeps the transfer time-out from firing: only the
    // check's deadline ends it. A body of 100 GB: its 200 counts, and the
    // check stops reading long before the end.
    for (const Answer& a : {Answer{"http://10.200.0.2:8080/trickle", NOT_CONFIRMED},
                            Answer{"http://10.200.0.2:8080/huge", CONFIRMED}}) {
        SCOPED_TRACE(a.url);
        auto running = std::async(std::launch::async, [&] { return check(QString::fromLatin1(a.url)); });
        const bool ended = running.wait_for(kStuck) == std::future_status::ready;
        if (!ended) peerA.reset();  // the server goes, and the check with it
        ASSERT_TRUE(ended);
        EXPECT_EQ(running.get(), CheckResult(LANPORT_1, a.state, 77));
    }
    const QString sent = peerA->waitForPrefix("sent ");
    ASSERT_FALSE(sent.isEmpty());
    // What the check took in; the kernel's socket buffers hold a few MB more.
    EXPECT_LT(sent.mid(5).toLongLong(), 16LL << 20) << sent.toStdString();
}

TEST_F(NetTest, ATricklingServerHoldsUpNeitherTheOthersNorTheTickNorTheEnd) {
    rebuildWorker(60000, ServerMonitorDeps{}.tickCheckWaitMs);
    manager->updateServerData(server("http://10.200.0.2:8080/trickle", 0, 30));
    manager->updateServerData(server("http://10.200.0.2:8080/ok", 0, 30));
    SignalLog log(*manager);
    ticks->release(3);
    const bool ticked = ticks->waitDone(kStuck);
    if (!ticked) peerA.reset();
    ASSERT_TRUE(ticked);
    EXPECT_EQ(log.tickEnds(), 3);
    ASSERT_TRUE(peerA->waitFor("request /trickle"));
    const auto list = worker->getAddedServerList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].state, NOT_CONFIRMED);  // still being answered
    EXPECT_EQ(list[1].state, CONFIRMED);
    EXPECT_EQ(list[1].correspondingLed, LANPORT_1);

    // Ending the worker (as the table model does at exit) cuts the running
    // check; its 60 s deadline is far off.
    manager->setServerMonitor(nullptr);
    auto ending = std::async(std::launch::async, [this] { worker.reset(); });
    const bool ended = ending.wait_for(kStuck) == std::future_status::ready;
    if (!ended) peerA.reset();
    EXPECT_TRUE(ended);
}

}  // namespace
