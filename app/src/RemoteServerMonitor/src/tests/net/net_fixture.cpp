/*
 * Builds a network of two remote servers for each test and reads back what was sent over it. SetUp
 * first makes sure it is in a private namespace, then starts the peer processes, which create the
 * links into it, then gives those links addresses, and only after that builds the manager and
 * worker. A peer is driven by lines of text: its output collects in a list that the waits search,
 * and closing its input ends it. Tests swap the worker through rebuildWorker, while the traffic
 * counts come from /proc.
 */
#include "net_fixture.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "NetworkMonitor.h"
#include "common/kyb_ip_address.h"
#include "emu/isolate.h"
#include "emu/net_tools.h"
#include "platform/process.h"

namespace srvtest {

namespace {

// The link's text identifies the namespace; the peer compares it with its own and with that of the
// pid it is given. Empty when the link can't be read.
std::string ownNetns() {
    char buf[128] = {};
    const ssize_t n = ::readlink("/proc/self/ns/net", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The environment variable alone is no proof. A fresh namespace holds only loopback, so a link
// left over from an earlier test fails this too.
bool inPrivateNetns() {
    const auto all = QNetworkInterface::allInterfaces();
    return std::getenv(emu::kPrivateNetNamespaceEnv) && all.size() == 1 &&
           all.front().type() == QNetworkInterface::Loopback;
}

void noIpv6(const std::string& link) {
    std::ofstream("/proc/sys/net/ipv6/conf/" + link + "/disable_ipv6") << "1\n";
}

// A veth end is running only once both ends are up, so this also waits for the peer's side.
bool linkRunning(const QString& name) {
    const QNetworkInterface i = QNetworkInterface::interfaceFromName(name);
    return i.isValid() && i.flags().testFlag(QNetworkInterface::IsRunning);
}

}  // namespace

Peer::Peer(const QString& link, const QString& address, const QString& services, const QStringList& tls) {
    // The peer takes these by position, and accepts either no TLS arguments or both certificate
    // and key.
    QStringList args{QString::fromUtf8(SERVERMONITOR_PEER), QString::fromStdString(ownNetns()),
                     QString::number(::getpid()), link, address, services};
    args += tls;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromUtf8(NSRUN), args);
}

Peer::~Peer() {
    // End of input is the peer's signal to quit; killing it is the fallback after 10 s.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Lines are kept for good, so one that came before the question is still found, and asking twice
// for the same line succeeds at once.
bool Peer::saw(const QString& line) {
    while (process_.canReadLine()) lines_.append(QString::fromUtf8(process_.readLine()).trimmed());
    return lines_.contains(line);
}

QString Peer::waitForPrefix(const QString& prefix, int ms) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Called only to drain the output into lines_; its result doesn't matter.
        saw(QString());
        for (const QString& line : lines_)
            if (line.startsWith(prefix)) return line;
        if (timer.elapsed() > ms || process_.state() == QProcess::NotRunning) return {};
        process_.waitForReadyRead(100);
    }
}

bool Peer::waitFor(const QString& line, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!saw(line)) {
        // One last look takes in lines that arrived after the loop's own check.
        if (timer.elapsed() > ms || process_.state() == QProcess::NotRunning) return saw(line);
        process_.waitForReadyRead(100);
    }
    return true;
}

bool NetTest::ipTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) ADD_FAILURE() << "ip: " << r.errorOutput;
    return r.ok();
}

void NetTest::SetUp() {
    // Nothing here may touch the machine's own network.
    ASSERT_TRUE(inPrivateNetns()) << "run under boardemu-nsrun";
    board = emu::Board::open(std::getenv(emu::kTreeEnv));
    ASSERT_TRUE(board);
    board->clearToolCalls();
    ASSERT_TRUE(emu::nettools::allowRealToolsHere(*board));
    emu::nettools::setPingDelay(*board, std::chrono::milliseconds(0));

    ASSERT_TRUE(tlsDir.isValid());
    // The key must be an elliptic curve one, because the peer loads it as such.
    const std::string cert = tlsDir.filePath("cert.pem").toStdString(), key = tlsDir.filePath("key.pem").toStdString();
    const auto made = platform::spawnAndCapture({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                                 "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
                                                 cert, "-days", "1", "-subj", "/CN=10.200.0.2"},
                                                {});
    ASSERT_TRUE(made.ok()) << made.errorOutput;

    // LAN#2 first: the network monitor names the lower interface index LAN#2.
    peerB = std::make_unique<Peer>("enp1s0", "10.201.0.2/24", "-", QStringList{});
    // Waiting here before peer A starts fixes the order in which the links appear, and so their
    // indexes.
    ASSERT_TRUE(peerB->waitFor("ready"));
    peerA = std::make_unique<Peer>("enp2s0", "10.200.0.2/24", "http,https,tcp",
                                   QStringList{QString::fromStdString(cert), QString::fromStdString(key)});
    ASSERT_TRUE(peerA->waitFor("ready"));
    for (const auto& [link, address] : {std::pair{"enp1s0", "10.201.0.1/24"}, std::pair{"enp2s0", "10.200.0.1/24"}}) {
        // Must come before the link goes up, or IPv6's own traffic would show in sentPackets.
        noIpv6(link);
        ASSERT_TRUE(ipTool({"addr", "add", address, "dev", link}));
        ASSERT_TRUE(ipTool({"link", "set", link, "up"}));
    }
    // Up to 500 waits of 10 ms, so about 5 s.
    for (int i = 0; i < 500 && !(linkRunning("enp1s0") && linkRunning("enp2s0")); ++i) QThread::msleep(10);
    ASSERT_TRUE(linkRunning("enp1s0") && linkRunning("enp2s0"));

    playerfailover::KYBIPAddress addresses;
    addresses.fillDataIntoMap();
    const auto labelled = addresses.getAllActiveNetworks();
    ASSERT_EQ(labelled.value(LANPORT_1).toString(), "10.200.0.1");
    ASSERT_EQ(labelled.value(LANPORT_2).toString(), "10.201.0.1");

    manager = std::make_unique<ServerMonitorManager>(store);
    rebuildWorker(ServerMonitorDeps{}.checkDeadlineMs, 60000);
}

void NetTest::rebuildWorker(int checkDeadlineMs, int tickCheckWaitMs) {
    // The manager holds a plain pointer, so it lets go of the worker before that is destroyed.
    manager->setServerMonitor(nullptr);
    worker.reset();
    ticks = std::make_shared<ManualTicks>();  // the old worker stopped its ticks for good
    ServerMonitorDeps deps;
    deps.store = &store;
    deps.manager = manager.get();
    deps.ticks = ticks;
    deps.checkDeadlineMs = checkDeadlineMs;
    deps.tickCheckWaitMs = tickCheckWaitMs;
    worker = std::make_unique<ServerMonitor>(deps);
    manager->setServerMonitor(worker.get());
    tickNetworkMonitor();
}

void NetTest::TearDown() {
    // TearDown also runs when SetUp stopped early, so the manager may not exist yet.
    if (manager) manager->setServerMonitor(nullptr);
    worker.reset();
    peerA.reset();
    peerB.reset();
    // The pairs go with the peers' namespaces, but not at once.
    for (const char* link : {"enp1s0", "enp2s0"}) platform::spawnAndCapture({"ip", "link", "del", link}, {});
}

void NetTest::tickNetworkMonitor() { networkmonitor::NetworkMonitor::getInst()->NetworkHeartbeatTickTimer(); }

long long NetTest::sentPackets() const {
    // Per namespace: this process's view of its own links.
    std::ifstream in("/proc/self/net/dev");
    long long total = 0;
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        if (name != "enp1s0" && name != "enp2s0") continue;
        std::istringstream fields(line.substr(colon + 1));
        // Eight receive fields come first, then transmitted bytes at index 8 and packets at index
        // 9.
        long long v[10] = {};
        for (long long& f : v) fields >> f;
        total += v[9];  // transmitted packets
    }
    return total;
}

long long NetTest::connectAttempts() const {
    // TCP's ActiveOpens of this namespace (IPv4 and IPv6 alike).
    std::ifstream in("/proc/self/net/snmp");
    // The file has two "Tcp:" lines, names and then values. Reading them in step pairs each name
    // with its number: "Tcp: MaxConn ActiveOpens" over "Tcp: -1 7" gives 7.
    std::string names, values;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Tcp:", 0) != 0) continue;
        if (names.empty()) names = line;
        else values = line;
    }
    std::istringstream n(names), v(values);
    for (std::string name, value; n >> name && v >> value;)
        if (name == "ActiveOpens") return std::stoll(value);
    return -1;
}

int NetTest::callsOf(const std::string& tool) const {
    int n = 0;
    for (const auto& argv : toolCalls())
        if (!argv.empty() && argv[0] == tool) ++n;
    return n;
}

// Calls the worker directly, without a tick. The 77 comes back in the CheckResult, which is why
// tests expect it there.
CheckResult NetTest::check(const QString& name, bool monitoring) {
    return worker->CheckStatusOfServer(server(name, 77, 30, monitoring));
}

}  // namespace srvtest
