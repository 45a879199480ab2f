// Two remote servers in network namespaces of the test's own, each a peer
// process joined to the test's namespace by a veth pair:
//   enp2s0 10.200.0.1/24 (LAN#1) -- peer A 10.200.0.2: HTTP 80/8080, HTTPS 443 (self-signed), TCP 7000
//   enp1s0 10.201.0.1/24 (LAN#2) -- peer B 10.201.0.2: nothing but ping
// The ports are labelled by the network monitor, whose tick feeds a worker
// built on a store, manager and ticks of the test's. The `ip` and `ping`
// stand-ins run the real tools only here.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "emu/board.h"
#include "servermonitor_test_support.h"

namespace srvtest {

class Peer {
public:
    Peer(const QString& link, const QString& address, const QString& services, const QStringList& tls);
    ~Peer();
    bool waitFor(const QString& line, int ms = 20000);
    bool saw(const QString& line);  // takes what arrived so far
    // The first line that begins with `prefix`; empty when none came in time.
    QString waitForPrefix(const QString& prefix, int ms = 20000);

private:
    QProcess process_;
    QStringList lines_;
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The network monitor's tick, as every second in the program.
    void tickNetworkMonitor();
    // Packets this namespace sent on the two links so far.
    long long sentPackets() const;
    // Connections this namespace began (a packet count would also see an
    // earlier connection's late teardown).
    long long connectAttempts() const;
    std::vector<std::vector<std::string>> toolCalls() const { return board->toolCalls(); }
    int callsOf(const std::string& tool) const;
    CheckResult check(const QString& name, bool monitoring = true);
    // A fresh worker on the same store, manager and ticks. The fixture's
    // own waits for every check within its tick (as the tick tests expect).
    void rebuildWorker(int checkDeadlineMs, int tickCheckWaitMs);
    static bool ipTool(const std::vector<std::string>& args);

    std::optional<emu::Board> board;
    QTemporaryDir tlsDir;
    std::unique_ptr<Peer> peerA, peerB;
    FakeStore store;
    std::unique_ptr<ServerMonitorManager> manager;
    std::shared_ptr<ManualTicks> ticks = std::make_shared<ManualTicks>();
    std::unique_ptr<ServerMonitor> worker;
};

}  // namespace srvtest
