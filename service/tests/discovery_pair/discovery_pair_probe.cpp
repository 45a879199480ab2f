// discovery_pair_probe first  TEST_NETNS BOARD_A BOARD_B NSRUN
// discovery_pair_probe second TEST_NETNS A_NETNS A_PID BOARD_B
//
// Two devices on one link, each in a network namespace of its own. "first"
// runs in a fresh namespace (made by boardemu-nsrun), starts "second" in
// another fresh one, which adds a veth pair named enp1s0 on both sides and
// hands one end to the first namespace; first takes 10.200.0.1/24, second
// 10.200.0.2/24. Each runs discovery on its board until its list holds the
// other, then prints
//   <side> own <key> peer <address> <key>
// (first prints second's line after its own). Every namespace is checked
// before any link is made in it: not the test's, only the loopback link.
// Exits 0 when both found each other; 3 not in a fresh namespace, 5 when
// `ip` fails, 6 when the link never comes up, 7 when the peer is not heard.
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/kyb_ip_address.h"
#include "emu/board.h"
#include "multicast_message_controller.h"
#include "pair_netns.h"
#include "platform/process.h"

namespace {

using namespace std::chrono_literals;

// Runs discovery until the list holds peerIp and keepRunning() says stop.
int discover(const char* side, uint32_t peerIp, const std::function<bool()>& keepRunning) {
    multicast::DiscoveryDeps deps;
    deps.ownRecord.currentKyb = [side] {
        ConfigKYBDetail r;
        r.ports = 1;
        r.displayMode = 1;
        r.edidList = {QStringLiteral("PANEL-") + QString::fromLatin1(side)};
        return r;
    };
    deps.timing.sendStep = 100ms;
    multicast::MulticastMessageController c(deps);
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    std::string found;
    for (int i = 0; i < 750 && (found.empty() || keepRunning()); ++i) {
        QCoreApplication::processEvents();
        if (found.empty()) {
            for (const auto& r : c.getKybList())
                if (r.ip == peerIp) found = QHostAddress(r.ip).toString().toStdString() + " " + r.key;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (found.empty()) return 7;
    std::printf("%s own %s peer %s\n", side, c.getKybList().front().key, found.c_str());
    std::fflush(stdout);
    return 0;
}

int first(char** argv) {
    const std::string testNs = argv[2], boardB = argv[4], nsrun = argv[5];
    ::setenv(emu::kTreeEnv, argv[3], 1);
    if (!pairnetns::freshNamespace({testNs})) return 3;
    const std::string ownNs = pairnetns::netnsOf("self");
    const std::string self = pairnetns::selfExe();
    if (self.empty()) return 2;
    platform::RunResult second;
    std::atomic<bool> secondDone{false};
    std::thread peer([&] {
        platform::RunOptions o;
        o.timeout = 60s;
        second =
            platform::spawnAndCapture({nsrun, self, "second", testNs, ownNs, std::to_string(::getpid()), boardB}, o);
        secondDone = true;
    });
    int rc = pairnetns::bringUpFirstEnd();
    // Keeps announcing while the second device looks for this one.
    if (rc == 0) rc = discover("first", 0x0AC80002, [&] { return !secondDone.load(); });
    peer.join();
    std::fputs(second.output.c_str(), stdout);
    std::fputs(second.errorOutput.c_str(), stderr);
    if (rc != 0) return rc;
    return second.ok() ? 0 : (second.exited ? second.exitCode : 1);
}

int second(char** argv) {
    const std::string testNs = argv[2], firstNs = argv[3], firstPid = argv[4];
    ::setenv(emu::kTreeEnv, argv[5], 1);
    if (const int rc = pairnetns::linkToFirst(testNs, firstNs, firstPid); rc != 0) return rc;
    // Announces a little longer than the first needs to hear this one.
    std::optional<std::chrono::steady_clock::time_point> until;
    return discover("second", 0x0AC80001, [&] {
        if (!until) until = std::chrono::steady_clock::now() + 2s;
        return std::chrono::steady_clock::now() < *until;
    });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first" && argc == 6) return first(argv);
    if (mode == "second" && argc == 6) return second(argv);
    std::fprintf(stderr, "usage: see the head of discovery_pair_probe.cpp\n");
    return 2;
}
