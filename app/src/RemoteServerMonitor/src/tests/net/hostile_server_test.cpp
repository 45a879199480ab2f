// Servers that never finish an answer: a check ends by its deadline or when
// the worker is ended, reads no more of a body than it needs, and holds up
// neither the other servers' checks nor the tick's LED status.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <future>

#include "common/kyb_ip_address.h"
#include "emu/isolate.h"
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

// A name server that never answers holds getaddrinfo() for its whole
// time-out (15 s here): the check of a web page by name still ends by its
// own deadline (2 s), the route lookup included. The name server is a
// silent socket on this namespace's loopback, put in this mount
// namespace's resolver configuration.
TEST_F(NetTest, ASilentNameServerHoldsTheCheckNoLongerThanItsDeadline) {
    // boardemu-nsrun's namespaces: the mount below stays in this one.
    ASSERT_TRUE(std::getenv(emu::kPrivateNetNamespaceEnv)) << "not inside boardemu-nsrun";
    if (!std::filesystem::exists("/etc/resolv.conf")) GTEST_SKIP() << "no /etc/resolv.conf to stand in for";
    QTemporaryDir dir;
    const QString conf = dir.filePath("resolv.conf");
    {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nameserver 127.0.0.1\noptions timeout:15 attempts:1\n");
    }
    ASSERT_EQ(::mount(conf.toLocal8Bit().constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    const int silent = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0) << std::strerror(errno);

    rebuildWorker(2000, 60000);
    const auto begin = std::chrono::steady_clock::now();
    auto running = std::async(std::launch::async, [&] { return check("http://silent-name.test/"); });
    const bool ended = running.wait_for(kStuck) == std::future_status::ready;
    const auto took = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(ended);
    EXPECT_EQ(running.get(), CheckResult(QString(), NOT_CONFIRMED, 77));
    // Far below the name server's 15 s: the deadline ended the wait.
    EXPECT_LT(took, 12s);
    // The name server was asked (and never answered).
    char query[512];
    int queries = 0;
    while (::recv(silent, query, sizeof query, 0) > 0) ++queries;
    EXPECT_GT(queries, 0);
    ::close(silent);
    ::umount2("/etc/resolv.conf", MNT_DETACH);
}
