// failover_pair_probe first  TEST_NETNS BOARD_A BOARD_B NSRUN SCALE
// failover_pair_probe second TEST_NETNS A_NETNS A_PID BOARD_B SCALE
//
// Two failover devices, A ("first") and B ("second"), each in network and
// UTS namespaces of its own (made by boardemu-nsrun), joined by a veth pair
// named enp1s0 (A 10.200.0.1/24, B 10.200.0.2/24), each running the
// failover side of the service on its own board. A drives the run and
// prints what it saw, one event a line, in the order seen:
//   phase <name>          a step of the run begins
//   shown <port>          A's WMI device now shows this HDMI port
//   led <colour>          A's heartbeat LED byte (88) changed
//   monitor B <status>    a heartbeat monitor notice (0x40000003 on
//                         127.0.0.1:9081) first carried this status of B
//   netdown               the first network-down notice (0x50000003)
// Steps: ready (B watched and heard), unplug (B's HDMI-in of port 1 off on
// B's board), replug, linkdown (A's enp1s0 down). Each step ends on its
// event and then watches six more of A's hot-plug reads; when each began
// (A's board clock) goes to the phases file in A's tree. The service's
// intervals are divided by SCALE (1: as the service runs). Exits 0 when the
// run got through; 3 not in fresh namespaces, 5 `ip` failed, 6 no link,
// 7 the failover side did not start, 8 a step's event never came.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/kyb_ip_address.h"
#include "common/loopback_message.h"
#include "common/paired_info.h"
#include "emu/board.h"
#include "emu/wmi_device.h"
#include "failover_boards.h"
#include "failover_side.h"
#include "platform/host.h"
#include "pair_netns.h"
#include "platform/process.h"

namespace {

using namespace std::chrono_literals;

const char* const kStopFile = "/failover-pair-stop";

// The desktop end of the loopback link: the notices the service sends.
class DesktopEnd {
public:
    DesktopEnd() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(loopback::kDesktopPort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~DesktopEnd() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Each waiting datagram: code and payload.
    void drain(const std::function<void(int32_t, const char*, size_t)>& each) {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n < 12) return;
            int32_t code = 0;
            std::memcpy(&code, buf, 4);
            each(code, buf + 12, size_t(n) - 12);
        }
    }

private:
    int fd_ = -1;
};

class Observer {
public:
    // Every wait ends by one deadline, before the test's 240 s (the link's
    // waits before it included): each waits for its state however long the
    // steps before it took on a busy machine, instead of a minute each.
    Observer(emu::Board a, std::string keyB)
        : a_(std::move(a)), keyB_(std::move(keyB)), end_(std::chrono::steady_clock::now() + 170s) {}

    void poll() {
        QCoreApplication::processEvents();
        const emu::wmi::State s = emu::wmi::state(a_);
        if (s.shownPort != shown_) {
            shown_ = s.shownPort;
            if (recording_) add("shown " + std::to_string(shown_));
        }
        const int led = emu::wmi::ledBlock(a_)[88];
        if (led != led_) {
            led_ = led;
            if (recording_) add("led " + std::to_string(led_));
        }
        desktop_.drain([this](int32_t code, const char* p, size_t n) {
            if (code == loopback::SetNetworkDownConnection && !netdown_) {
                netdown_ = true;
                add("netdown");
            }
            if (code != loopback::GetHeartBeatMonitorIpList) return;
            for (size_t at = 0; at + sizeof(PairedInfoStruct) <= n; at += sizeof(PairedInfoStruct)) {
                PairedInfoStruct r;
                std::memcpy(&r, p + at, sizeof r);
                if (std::string(r.SelfKybKey, strnlen(r.SelfKybKey, sizeof r.SelfKybKey)) != keyB_) continue;
                if (r.heartbeatStatus != statusB_) {
                    statusB_ = r.heartbeatStatus;
                    if (recording_) add("monitor B " + std::to_string(statusB_));
                }
            }
        });
    }

    // Polls until done() or the deadline; false at the deadline.
    bool until(const std::function<bool()>& done) {
        while (std::chrono::steady_clock::now() < end_) {
            poll();
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    int hotPlugReads() const { return failoverpair::hotPlugReads(a_); }
    // A few more poll cycles of A's WMI worker, watching.
    bool watchCycles(int cycles) {
        const int target = hotPlugReads() + cycles;
        return until([&] { return hotPlugReads() >= target; });
    }

    void startRecording() { recording_ = true; }
    void phase(const std::string& name) {
        add("phase " + name);
        const timespec t = platform::host().now(CLOCK_MONOTONIC);
        phases_ += name + " " + std::to_string(t.tv_sec * 1000000000LL + t.tv_nsec) + "\n";
        a_.writeFile(failoverpair::kPhasesFile, phases_);
    }
    void add(const std::string& line) { events_.push_back(line); }

    const std::vector<std::string>& events() const { return events_; }
    int shown() const { return shown_; }
    int led() const { return led_; }
    int statusB() const { return statusB_; }
    bool netdown() const { return netdown_; }
    bool desktopOk() const { return desktop_.ok(); }

private:
    emu::Board a_;
    std::string keyB_;
    std::chrono::steady_clock::time_point end_;
    DesktopEnd desktop_;
    bool recording_ = false;
    int shown_ = -1;
    int led_ = -1;
    int statusB_ = -1;
    bool netdown_ = false;
    std::vector<std::string> events_;
    std::string phases_;
};

int runA(const emu::Board& a, const emu::Board& b, int scale) {
    Observer o(a, failoverpair::keyOf(b));
    if (!o.desktopOk()) return 7;
    auto side = failoverpair::startFailoverSide(scale);
    if (!side) return 7;
    const auto setHpdInB = [&](bool in) { emu::wmi::update(b, [in](emu::wmi::State& s) { s.ports[0].hpdIn = in; }); };

    int rc = 0;
    if (!o.until([&] { return o.statusB() == 1 && o.shown() == 1 && o.led() == 1; })) rc = 8;
    o.startRecording();
    if (rc == 0) {
        o.phase("unplug");
        setHpdInB(false);
        if (!o.until([&] { return o.shown() == 2; }) || !o.watchCycles(6)) rc = 8;
    }
    if (rc == 0) {
        o.phase("replug");
        setHpdInB(true);
        if (!o.until([&] { return o.shown() == 1; }) || !o.watchCycles(6)) rc = 8;
    }
    if (rc == 0) {
        o.phase("linkdown");
        if (!pairnetns::ip({"link", "set", "enp1s0", "down"})) rc = 5;
        if (rc == 0 && (!o.until([&] { return o.netdown(); }) || !o.watchCycles(6))) rc = 8;
    }
    for (const auto& line : o.events()) std::printf("%s\n", line.c_str());
    if (rc == 8)
        std::fprintf(stderr, "stuck: shown %d led %d status of B %d\n", o.shown(), o.led(), o.statusB());
    std::fflush(stdout);
    return rc;
}

int first(char** argv) {
    const std::string testNs = argv[2], boardB = argv[4], nsrun = argv[5], scale = argv[6];
    ::setenv(emu::kTreeEnv, argv[3], 1);
    if (!pairnetns::freshNamespace({testNs})) return 3;
    const auto a = emu::Board::open(argv[3]);
    const auto b = emu::Board::open(boardB);
    if (!a || !b) return 2;
    const std::string ownNs = pairnetns::netnsOf("self");
    const std::string self = pairnetns::selfExe();
    if (self.empty()) return 2;
    platform::RunResult second;
    std::thread peer([&] {
        platform::RunOptions o;
        o.timeout = 600s;
        second = platform::spawnAndCapture({nsrun, "--hostname", "player-b", self, "second", testNs, ownNs,
                                            std::to_string(::getpid()), boardB, scale},
                                           o);
    });
    int rc = pairnetns::bringUpFirstEnd();
    if (rc == 0) rc = runA(*a, *b, std::max(1, std::atoi(scale.c_str())));
    std::FILE* stop = std::fopen((boardB + kStopFile).c_str(), "w");
    if (stop) std::fclose(stop);
    peer.join();
    std::fputs(second.errorOutput.c_str(), stderr);
    if (rc != 0) return rc;
    return second.ok() ? 0 : (second.exited ? second.exitCode : 1);
}

int second(char** argv) {
    const std::string testNs = argv[2], firstNs = argv[3], firstPid = argv[4], boardB = argv[5];
    const int scale = std::max(1, std::atoi(argv[6]));
    ::setenv(emu::kTreeEnv, boardB.c_str(), 1);
    if (const int rc = pairnetns::linkToFirst(testNs, firstNs, firstPid); rc != 0) return rc;
    auto side = failoverpair::startFailoverSide(scale);
    if (!side) return 7;
    // Runs until the first device is done, at most ten minutes.
    const auto end = std::chrono::steady_clock::now() + 590s;
    while (!std::filesystem::exists(boardB + kStopFile) && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first" && argc == 7) return first(argv);
    if (mode == "second" && argc == 7) return second(argv);
    std::fprintf(stderr, "usage: see the head of failover_pair_probe.cpp\n");
    return 2;
}
