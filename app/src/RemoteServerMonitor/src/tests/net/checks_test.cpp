// Each kind of check against the test's own servers, through the real
// tools and sockets, inside the test's namespaces.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "common/kyb_ip_address.h"
#include "emu/net_tools.h"
#include "net_fixture.h"

namespace {

using namespace srvtest;

CheckResult result(const QString& label, SERVER_STATE state) { return {label, state, 77}; }

// A proxy on this namespace's loopback that answers every request and
// tunnel itself (200, an empty body), as one that serves every host would:
// a check that went through it would find any server up.
class AnsweringProxy {
public:
    AnsweringProxy() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~AnsweringProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    int connections() const { return connections_; }

private:
    // Polls in steps of 50 ms until the test ends it.
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) continue;
            ++connections_;
            char request[4096];
            pollfd in{peer, POLLIN, 0};
            if (::poll(&in, 1, 1000) > 0) (void)!::recv(peer, request, sizeof request, 0);
            static const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::send(peer, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
            ::close(peer);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// The desktop's proxy variables, for the test's time.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const QByteArray& url) {
        for (const char* name : kNames) qputenv(name, url);
    }
    ~ProxyEnvironment() {
        for (const char* name : kNames) qunsetenv(name);
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                             "ALL_PROXY"};
};

std::vector<std::string> pingFrom(const char* source, const char* destination) {
    return {"ping", "-w", "3", "-c", "1", "-I", source, destination};
}

TEST_F(NetTest, WebAddressesAreReachedByHttp) {
    EXPECT_EQ(check("http://10.200.0.2:8080/ok"), result(LANPORT_1, CONFIRMED));
    EXPECT_EQ(check("http://10.200.0.2:8080/auth"), result(LANPORT_1, CONFIRMED));  // asked for credentials
    LogCapture log;
    EXPECT_EQ(check("http://10.200.0.2:8080/missing"), result(LANPORT_1, NOT_CONFIRMED));
    EXPECT_TRUE(log.contains("HTTP request Failure ")) << log.lines().join('\n').toStdString();
    // The peer's line may reach its pipe after the answer reached the check.
    EXPECT_TRUE(peerA->waitFor("request /missing", 5000));
    // The route lookups ran through the real `ip`, pings none.
    EXPECT_EQ(callsOf("ip"), 3);
    EXPECT_EQ(callsOf("ping"), 0);
    EXPECT_EQ(toolCalls().front(), (std::vector<std::string>{"ip", "route", "get", "to", "10.200.0.2"}));
}

// The checks measure the server, whatever proxy the desktop names: a dead
// port stays down, a live server is reached directly, and the proxy (one
// that would answer for anything) sees nothing.
TEST_F(NetTest, ChecksNeverGoThroughTheDesktopsProxy) {
    AnsweringProxy proxy;
    ASSERT_GT(proxy.port(), 0);
    const ProxyEnvironment environment("http://127.0.0.1:" + QByteArray::number(proxy.port()));
    const struct {
        const char* name;
        SERVER_STATE state;
    } cases[] = {
        {"http://127.0.0.1:9/", NOT_CONFIRMED},  // no listener, on loopback
        {"127.0.0.1:9", NOT_CONFIRMED},
        {"http://10.200.0.1:9/", NOT_CONFIRMED},  // no listener, on this side of LAN#1
        {"10.200.0.1:9", NOT_CONFIRMED},
        {"http://10.200.0.2:8080/ok", CONFIRMED},
        {"10.200.0.2:7000", CONFIRMED},
    };
    for (const auto& c : cases) EXPECT_EQ(std::get<1>(check(c.name)), c.state) << c.name;
    EXPECT_TRUE(peerA->waitFor("request /ok"));
    EXPECT_TRUE(peerA->waitFor("accept 7000"));
    EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(NetTest, SelfSignedHttpsIsNotReached) {
    EXPECT_EQ(check("https://10.200.0.2/ok"), result(LANPORT_1, NOT_CONFIRMED));
    EXPECT_TRUE(peerA->waitFor("accept 443"));
    EXPECT_FALSE(peerA->saw("request /ok"));
}

TEST_F(NetTest, AnIpv4AddressAnsweringHttpIsNeverPinged) {
    EXPECT_EQ(check("10.200.0.2"), result(LANPORT_1, CONFIRMED));
    EXPECT_TRUE(peerA->waitFor("request /"));
    EXPECT_EQ(callsOf("ping"), 0);
}

TEST_F(NetTest, AnIpv4AddressWithoutHttpIsPingedFromEachPortInTurn) {
    EXPECT_EQ(check("10.201.0.2"), result(LANPORT_2, CONFIRMED));
    std::vector<std::vector<std::string>> pings;
    for (const auto& argv : toolCalls())
        if (argv.front() == "ping") pings.push_back(argv);
    // No wireless address: LAN 1's first (no answer: the server has no
    // route back to it), then LAN 2's.
    EXPECT_EQ(pings, (std::vector<std::vector<std::string>>{pingFrom("10.200.0.1", "10.201.0.2"),
                                                            pingFrom("10.201.0.1", "10.201.0.2")}));
}

TEST_F(NetTest, APingAnsweredLateCountsAsNoAnswer) {
    emu::nettools::setPingDelay(*board, std::chrono::milliseconds(1500));
    EXPECT_FALSE(serverMonitor::ServerMonitor::isPingAvailableFromSourceIp("10.201.0.1", "10.201.0.2"));
    emu::nettools::setPingDelay(*board, std::chrono::milliseconds(0));
    EXPECT_TRUE(serverMonitor::ServerMonitor::isPingAvailableFromSourceIp("10.201.0.1", "10.201.0.2"));
}

TEST_F(NetTest, AnAddressWithPortIsReachedByConnectAlone) {
    EXPECT_EQ(check("10.200.0.2:7000"), result(LANPORT_1, CONFIRMED));
    EXPECT_TRUE(peerA->waitFor("accept 7000"));
    EXPECT_EQ(check("10.200.0.2:7001"), result(LANPORT_1, NOT_CONFIRMED));
    EXPECT_EQ(callsOf("ping"), 0);
    EXPECT_FALSE(peerA->saw("accept 80"));
}

TEST_F(NetTest, NamesNoCheckCanServeSendNothing) {
    const long long before = sentPackets();
    // Port 99999 does not exist (as a 16-bit number it would be 34463).
    EXPECT_EQ(check("10.200.0.2:99999"), result(QString(), NOT_CONFIRMED));
    EXPECT_EQ(check("10.200.0.2:0"), result(QString(), NOT_CONFIRMED));
    EXPECT_EQ(check("2001:0db8:0000:0000:0000:ff00:0042:8329"), result(QString(), NOT_CONFIRMED));
    EXPECT_EQ(check("10.200.0.2:7000", false), result(QString(), NOT_MONITORED));
    EXPECT_TRUE(toolCalls().empty());
    EXPECT_EQ(sentPackets(), before);
    // The counter does see a check that sends.
    EXPECT_EQ(check("10.200.0.2:7000"), result(LANPORT_1, CONFIRMED));
    EXPECT_GT(sentPackets(), before);
}

TEST_F(NetTest, TheRouteLabelComparesWholeAddresses) {
    // LAN 1 10.0.0.1/30; LAN 2 10.0.0.12/30, whose text begins with LAN 1's.
    ASSERT_TRUE(ipTool({"addr", "flush", "dev", "enp2s0"}));
    ASSERT_TRUE(ipTool({"addr", "flush", "dev", "enp1s0"}));
    ASSERT_TRUE(ipTool({"addr", "add", "10.0.0.1/30", "dev", "enp2s0"}));
    ASSERT_TRUE(ipTool({"addr", "add", "10.0.0.12/30", "dev", "enp1s0"}));
    tickNetworkMonitor();
    serverMonitor::PortSnapshot ports;
    ports.lan1Up = ports.lan2Up = true;
    ports.lan1Address = "10.0.0.1";
    ports.lan2Address = "10.0.0.12";
    EXPECT_EQ(worker->getRoutePort("10.0.0.14", ports), LANPORT_2);
    EXPECT_EQ(worker->getRoutePort("10.0.0.2", ports), LANPORT_1);
    LogCapture log;
    EXPECT_EQ(worker->getRoutePort("10.99.0.1", ports), QString());  // no route at all
    EXPECT_TRUE(log.contains("No route found "));
}

TEST_F(NetTest, MonitoringOffShowsNotMonitoredAndSendsNothingAfter) {
    manager->updateServerData(server("10.200.0.2:7000", 0, 30));
    ASSERT_TRUE(ticks->step(1));
    ASSERT_EQ(worker->getAddedServerList()[0].state, CONFIRMED);
    ASSERT_EQ(worker->getAddedServerList()[0].correspondingLed, LANPORT_1);
    manager->setServerMonitoringFlag(0, false);
    EXPECT_EQ(worker->getAddedServerList()[0].state, NOT_MONITORED);
    EXPECT_TRUE(worker->getAddedServerList()[0].correspondingLed.isEmpty());
    board->clearToolCalls();
    const long long before = connectAttempts();
    ASSERT_GE(before, 1);
    ASSERT_TRUE(ticks->step(32));  // one dispatch on its interval: state 2 at once
    EXPECT_EQ(worker->getAddedServerList()[0].state, NOT_MONITORED);
    EXPECT_TRUE(toolCalls().empty());
    EXPECT_EQ(connectAttempts(), before);
}

TEST_F(NetTest, ASlowAnswerForAServerRemovedMidCheckIsDropped) {
    manager->updateServerData(server("http://10.200.0.2:8080/slow", 0, 30));
    SignalLog log(*manager);
    ticks->release();
    ASSERT_TRUE(peerA->waitFor("request /slow"));
    manager->removeServerData(worker->getAddedServerList()[0]);
    ASSERT_TRUE(ticks->waitDone());
    EXPECT_TRUE(worker->getAddedServerList().isEmpty());
    EXPECT_EQ(log.listChanges(), 1);  // the removal's own
}

TEST_F(NetTest, ASlowAnswerForAServerSwitchedOffMidCheckIsDropped) {
    manager->updateServerData(server("http://10.200.0.2:8080/slow", 0, 30));
    ticks->release();
    ASSERT_TRUE(peerA->waitFor("request /slow"));
    manager->setServerMonitoringFlag(0, false);
    ASSERT_TRUE(ticks->waitDone());
    EXPECT_EQ(worker->getAddedServerList()[0].state, NOT_MONITORED);
    EXPECT_TRUE(worker->getAddedServerList()[0].correspondingLed.isEmpty());
}

TEST_F(NetTest, TheNetworkMonitorFeedsTheWorker) {
    manager->updateServerData(server("10.201.0.2", 0, 30));
    ASSERT_TRUE(ticks->step(1));
    EXPECT_EQ(worker->getAddedServerList()[0].state, CONFIRMED);
    EXPECT_EQ(worker->getAddedServerList()[0].correspondingLed, LANPORT_2);
    // Both links down: every server unconfirmed without a label, no tool.
    ASSERT_TRUE(ipTool({"link", "set", "enp1s0", "down"}));
    ASSERT_TRUE(ipTool({"link", "set", "enp2s0", "down"}));
    tickNetworkMonitor();
    board->clearToolCalls();
    ASSERT_TRUE(ticks->step(3));
    EXPECT_EQ(worker->getAddedServerList()[0].state, NOT_CONFIRMED);
    EXPECT_TRUE(worker->getAddedServerList()[0].correspondingLed.isEmpty());
    EXPECT_TRUE(toolCalls().empty());
}

}  // namespace
