// The server monitor's tick under load: one worker with fifteen servers of
// one kind, each due every 30 s (the shortest interval the dialog takes) on
// the 1000 ms tick, against a server of our own in a network namespace
// this program makes (a peer process joined by a veth pair).
//
//   boardemu-nsrun servermonitor_bench [--short]
//
// Per kind (HTTP 200, TCP listener, closed port, unreachable address) it
// reports the slowest single check of that kind run alone (c), the checks
// per second of the loaded worker and each server's period between its
// second and third check (a server found unreachable is checked again at
// the next tick once, so the first period is not the steady one). Goal:
// period <= 1.1 x (31 ticks + c). Checks queued one per CPU
// would take about fifteen / CPUs times as long per tick.
// --short: a 20 ms tick, no unreachable
// address (a test runs it so; no timing is judged there).
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/kyb_ip_address.h"
#include "emu/isolate.h"
#include "emu/net_tools.h"
#include "emu/profiles.h"
#include "platform/process.h"
#include "serverMonitorManager.h"
#include "serverMonitoring.h"
#include "server_list_load.h"
#include "server_list_store.h"

namespace {

using namespace std::chrono;
using serverMonitor::CheckResult;
using serverMonitor::PortSnapshot;
using serverMonitor::ServerMonitor;

class ListStore : public serverMonitor::ServerListStore {
public:
    QList<ServerMonitorStruct> servers() const override { return list; }
    void setServers(const QList<ServerMonitorStruct>& s) override { list = s; }
    void write(std::function<void(bool)> done) override { done(true); }
    QList<ServerMonitorStruct> list;
};

struct Kind {
    const char* title;
    const char* name;
};

bool ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) std::fprintf(stderr, "ip failed: %s\n", r.errorOutput.c_str());
    return r.ok();
}

std::string ownNetns() {
    char buf[128] = {};
    const ssize_t n = ::readlink("/proc/self/ns/net", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Starts the peer and joins its link; false when that failed.
bool startPeer(QProcess& peer) {
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QString::fromUtf8(NSRUN), {QString::fromUtf8(SERVERMONITOR_PEER), QString::fromStdString(ownNetns()),
                                          QString::number(::getpid()), "enp2s0", "10.200.0.2/24", "http,tcp"});
    QByteArray seen;
    for (int i = 0; i < 200 && !seen.contains("ready"); ++i)
        if (peer.waitForReadyRead(100)) seen += peer.readAll();
    if (!seen.contains("ready")) return false;
    if (!ip({"addr", "add", "10.200.0.1/24", "dev", "enp2s0"}) || !ip({"link", "set", "enp2s0", "up"})) return false;
    for (int i = 0; i < 500; ++i) {
        const QNetworkInterface link = QNetworkInterface::interfaceFromName("enp2s0");
        if (link.isValid() && link.flags().testFlag(QNetworkInterface::IsRunning)) return true;
        QThread::msleep(10);
    }
    return false;
}

struct Run {
    double slowestAlone = 0;  // s
    double checksPerSecond = 0;
    std::vector<double> periods;  // s, one per server: between its last two checks
};

Run measure(const Kind& kind, milliseconds tick, int interval, int periods) {
    Run run;
    ListStore store;
    serverMonitor::ServerMonitorManager manager(store);
    std::mutex mutex;
    std::map<long long, std::vector<steady_clock::time_point>> starts;
    std::atomic<ServerMonitor*> self{nullptr};
    std::atomic<bool> measuring{false};

    serverMonitor::ServerMonitorDeps deps;
    deps.store = &store;
    deps.manager = &manager;
    deps.followNetworkMonitor = false;
    deps.ticks = std::make_shared<serverMonitor::IntervalTicks>(tick);
    deps.check = [&](const ServerMonitorStruct& s, const PortSnapshot& ports) {
        if (measuring) {
            std::lock_guard lock(mutex);
            starts[s.key].push_back(steady_clock::now());
        }
        return self.load()->checkServer(s, ports);
    };
    ServerMonitor worker(deps);
    self = &worker;
    manager.setServerMonitor(&worker);
    worker.onEthernet1ConenctStatus(true, LANPORT_1, "10.200.0.1");

    // c: the slowest of three checks of this kind alone.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        worker.CheckStatusOfServer([&] {
            ServerMonitorStruct s;
            s.serverName = kind.name;
            return s;
        }());
        run.slowestAlone = std::max(run.slowestAlone, t.nsecsElapsed() / 1e9);
    }

    measuring = true;
    const auto begin = steady_clock::now();
    for (int i = 0; i < serverMonitor::kMaxServers; ++i) {
        ServerMonitorStruct s;
        s.serverName = kind.name;
        s.refreshInterval = interval;
        manager.updateServerData(s);
    }
    // Until every server has started periods + 1 checks.
    for (;;) {
        QThread::msleep(50);
        std::lock_guard lock(mutex);
        if (starts.size() == size_t(serverMonitor::kMaxServers) &&
            std::all_of(starts.begin(), starts.end(), [&](auto& e) { return int(e.second.size()) > periods; }))
            break;
    }
    const double elapsed = duration<double>(steady_clock::now() - begin).count();
    std::lock_guard lock(mutex);
    size_t checks = 0;
    for (auto& [key, times] : starts) {
        checks += times.size();
        run.periods.push_back(duration<double>(times.back() - times[times.size() - 2]).count());
    }
    run.checksPerSecond = checks / elapsed;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const bool shortRun = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    QCoreApplication app(argc, argv);
    const auto all = QNetworkInterface::allInterfaces();
    if (!std::getenv(emu::kPrivateNetNamespaceEnv) || all.size() != 1) {
        std::fprintf(stderr, "run under boardemu-nsrun\n");
        return 3;
    }
    emu::Board board = emu::createTemporaryBoard("empty");
    board.activate();
    if (!emu::nettools::allowRealToolsHere(board)) return 3;
    QProcess peer;
    if (!startPeer(peer)) {
        std::fprintf(stderr, "the test server could not be started\n");
        return 5;
    }

    const milliseconds tick = shortRun ? milliseconds(20) : milliseconds(1000);
    const int interval = serverMonitor::kMinRefreshInterval;
    std::vector<Kind> kinds{{"HTTP 200", "http://10.200.0.2:8080/ok"},
                            {"TCP listener", "10.200.0.2:7000"},
                            {"closed port", "10.200.0.2:7001"}};
    if (!shortRun) kinds.push_back({"unreachable address", "10.200.0.99"});

    std::printf("%d servers per kind, interval %d, tick %lld ms, %d CPUs\n", serverMonitor::kMaxServers, interval,
                static_cast<long long>(tick.count()), QThread::idealThreadCount());
    std::printf("%-20s %10s %12s %12s %12s %8s\n", "kind", "c (s)", "checks/s", "period max", "goal", "");
    int over = 0;
    for (const Kind& kind : kinds) {
        const Run r = measure(kind, tick, interval, 2);
        const double longest = *std::max_element(r.periods.begin(), r.periods.end());
        const double goal = 1.1 * ((interval + 1) * duration<double>(tick).count() + r.slowestAlone);
        const bool ok = longest <= goal;
        over += ok ? 0 : 1;
        std::printf("%-20s %10.3f %12.2f %12.3f %12.3f %8s\n", kind.title, r.slowestAlone, r.checksPerSecond, longest,
                    goal, ok ? "ok" : "OVER");
        std::printf("  periods:");
        for (double p : r.periods) std::printf(" %.2f", p);
        std::printf("\n");
        std::fflush(stdout);
    }
    peer.closeWriteChannel();
    peer.waitForFinished(10000);
    platform::spawnAndCapture({"ip", "link", "del", "enp2s0"}, {});
    std::error_code ec;
    std::filesystem::remove_all(board.root(), ec);
    // Timing is reported, not judged, in the short form.
    return shortRun ? 0 : (over == 0 ? 0 : 1);
}
