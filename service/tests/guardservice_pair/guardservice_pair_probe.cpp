// guardservice_pair_probe first  TEST_NETNS BOARD_A BOARD_B NSRUN GUARDSERVICE LSAN [RUN]
// guardservice_pair_probe second TEST_NETNS A_NETNS A_PID BOARD_B GUARDSERVICE LSAN
//
// Two failover devices, A ("first") and B ("second"), each a real
// guardservice on its own emulated board in network, mount and UTS
// namespaces of its own (boardemu-nsrun), joined by a veth pair named
// enp1s0 (A 10.200.0.1/24, B 10.200.0.2/24), at the service's own
// intervals. A drives the run and prints what it saw, one event a line:
//   phase <name>   a step begins (unplug: B's HDMI-in of port 1 off; replug)
//   shown <port>   A's WMI device now shows this HDMI port
// Each step ends on its event and then watches six more of A's hot-plug
// reads. RUN "group-lost" instead: once A lists B and the two beat to each
// other, A's namespace drops inbound discovery datagrams (UDP 45454), unicast
// untouched, as a switch that stops forwarding the group; once A's discovery
// has been rebuilt three times in that silence (its list aged out
// meanwhile), 30 s more:
//   phase group-lost
//   listed <0|1>   whether A still lists B
//   B shown <port> each port B's WMI device showed meanwhile
// Exits 0 when the run got through and both services stopped with
// status 0 on SIGTERM; 3 not in fresh namespaces, 5 `ip` failed, 6 no
// link, 7 a service did not start, 8 a step's event never came, 9 a
// service's stop failed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/net_interfaces.h"
#include "common/paired_info.h"
#include "common/program_directory.h"
#include "emu/board.h"
#include "emu/wmi_device.h"
#include "failover_boards.h"
#include "pair_netns.h"
#include "platform/process.h"

namespace {

using namespace std::chrono_literals;

const char* const kStopFile = "/guardservice-pair-stop";

// guardservice on a board, in this process's namespaces.
class Service {
public:
    Service(const std::string& board, const std::string& program, const std::string& lsan) {
        const std::string err = board + "/.emu/guardservice.stderr";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv(emu::kTreeEnv, board.c_str(), 1);
            ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            int out = ::open("/dev/null", O_WRONLY);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || e < 0 || ::dup2(out, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(board.c_str()) != 0) ::_exit(126);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Service() {
        if (pid_ > 0 && !stopped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // SIGTERM and a clean exit within a minute.
    bool stop() {
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 6000; ++i) {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                stopped_ = true;
                return WIFEXITED(st) && WEXITSTATUS(st) == 0;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
};

// The desktop end of A's loopback link: the heartbeat monitor notices
// (0x40000003) tell whether A hears B.
class DesktopEnd {
public:
    DesktopEnd() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(9081);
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
    // Asks A for its device list (0x40000001); listed() says after the next
    // statusOf whether it held the key.
    void askList() const {
        char request[8] = {};  // the code, then a payload size of 0
        const int32_t code = 0x40000001;
        std::memcpy(request, &code, 4);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9080);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    int listed() const { return listed_; }
    // B's last heartbeat status in the notices so far (-1: none yet).
    int statusOf(const std::string& key) {
        char buf[65536];
        for (ssize_t n; (n = ::recv(fd_, buf, sizeof buf, 0)) >= 12;) {
            int32_t code = 0;
            std::memcpy(&code, buf, 4);
            if (code == 0x40000001 && n >= 16) {
                // count, then per device: address, id count, 33-byte key, 256 bytes an id.
                int32_t count = 0;
                std::memcpy(&count, buf + 12, 4);
                listed_ = 0;
                for (size_t at = 16, i = 0; i < size_t(std::max(count, 0)) && at + 41 <= size_t(n); ++i) {
                    int32_t ids = 0;
                    std::memcpy(&ids, buf + at + 4, 4);
                    listed_ |= std::string(buf + at + 8, strnlen(buf + at + 8, 33)) == key;
                    at += 41 + 256 * size_t(std::max(ids, 0));
                }
            }
            if (code != 0x40000003) continue;
            for (size_t at = 12; at + sizeof(PairedInfoStruct) <= size_t(n); at += sizeof(PairedInfoStruct)) {
                PairedInfoStruct r;
                std::memcpy(&r, buf + at, sizeof r);
                if (std::string(r.SelfKybKey, strnlen(r.SelfKybKey, sizeof r.SelfKybKey)) == key)
                    status_ = r.heartbeatStatus;
            }
        }
        return status_;
    }

private:
    int fd_ = -1;
    int status_ = -1;
    int listed_ = -1;
};

class Observer {
public:
    explicit Observer(emu::Board a) : a_(std::move(a)) {}

    void poll() {
        const emu::wmi::State s = emu::wmi::state(a_);
        if (s.shownPort != shown_) {
            shown_ = s.shownPort;
            if (recording_) events_.push_back("shown " + std::to_string(shown_));
        }
    }
    bool until(const std::function<bool()>& done, std::chrono::seconds bound = 150s) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end) {
            poll();
            if (done()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    int hotPlugReads() const { return failoverpair::hotPlugReads(a_); }
    bool watchCycles(int cycles) {
        const int target = hotPlugReads() + cycles;
        return until([&] { return hotPlugReads() >= target; });
    }
    void startRecording() { recording_ = true; }
    void phase(const std::string& name) { events_.push_back("phase " + name); }
    const std::vector<std::string>& events() const { return events_; }
    int shown() const { return shown_; }

private:
    emu::Board a_;
    bool recording_ = false;
    int shown_ = -1;
    std::vector<std::string> events_;
};

// Ready when A shows port 1 and hears B; then the two steps.
int runA(const emu::Board& a, const emu::Board& b, DesktopEnd& desktop, Service& service) {
    Observer o(a);
    const std::string keyB = failoverpair::keyOf(b);
    const auto setHpdInB = [&](bool in) { emu::wmi::update(b, [in](emu::wmi::State& s) { s.ports[0].hpdIn = in; }); };
    if (!o.until([&] { return o.shown() == 1 && desktop.statusOf(keyB) == 1; })) {
        std::fprintf(stderr, "not ready: shown %d, status of B %d\n", o.shown(), desktop.statusOf(keyB));
        return service.running() ? 8 : 7;
    }
    o.startRecording();
    o.phase("unplug");
    setHpdInB(false);
    int rc = 0;
    if (!o.until([&] { return o.shown() == 2; }) || !o.watchCycles(6)) rc = 8;
    if (rc == 0) {
        o.phase("replug");
        setHpdInB(true);
        if (!o.until([&] { return o.shown() == 1; }) || !o.watchCycles(6)) rc = 8;
    }
    for (const auto& line : o.events()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return rc;
}

// Lines of the service's log on the board that hold `part`.
int logLinesWith(const emu::Board& board, const std::string& part) {
    int n = 0;
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(board.root() + common::programDirectory().toStdString() + "/logs", ec)) {
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    }
    return n;
}

// Packets an nft counter of the "grouplost" table's chain `chain` counted
// (-1: not read).
long countedIn(const std::string& chain) {
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(10);
    const auto r = platform::spawnAndCapture({"nft", "list", "chain", "inet", "grouplost", chain}, o);
    const auto at = r.ok() ? r.output.find("counter packets ") : std::string::npos;
    return at == std::string::npos ? -1 : std::strtol(r.output.c_str() + at + 16, nullptr, 10);
}

// Ready as runA, and then until A lists B and the two beat to each other
// (counted in A's namespace, checked fresh at the start); then the group
// lost at A.
int runGroupLost(const emu::Board& a, const emu::Board& b, DesktopEnd& desktop, Service& service) {
    Observer o(a);
    const std::string keyB = failoverpair::keyOf(b);
    if (!o.until([&] { return o.shown() == 1 && desktop.statusOf(keyB) == 1; })) {
        std::fprintf(stderr, "not ready: shown %d, status of B %d\n", o.shown(), desktop.statusOf(keyB));
        return service.running() ? 8 : 7;
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"nft", "add", "table", "inet", "grouplost"},
          {"nft", "add", "chain", "inet", "grouplost", "input", "{ type filter hook input priority 0 ; }"},
          {"nft", "add", "chain", "inet", "grouplost", "output", "{ type filter hook output priority 0 ; }"},
          {"nft", "add", "rule", "inet", "grouplost", "input", "ip", "saddr", "10.200.0.2", "udp", "dport", "9083",
           "counter"},
          {"nft", "add", "rule", "inet", "grouplost", "output", "ip", "daddr", "10.200.0.2", "udp", "dport", "9083",
           "counter"}})
        if (!platform::spawnAndCapture(command, {}).ok()) return 5;
    // A's list and heartbeats follow B's announcements and port state: the
    // group goes once three heartbeats each way passed while every answer
    // of A's list named B (asked each second).
    long in = -1, out = -1;
    auto asked = std::chrono::steady_clock::now() - 1s;
    if (!o.until(
            [&] {
                desktop.statusOf(keyB);
                if (std::chrono::steady_clock::now() - asked >= 1s) {
                    desktop.askList();
                    asked = std::chrono::steady_clock::now();
                }
                if (desktop.listed() != 1) {
                    in = out = -1;
                    return false;
                }
                if (in < 0) {
                    in = countedIn("input");
                    out = countedIn("output");
                    return false;
                }
                return countedIn("input") >= in + 3 && countedIn("output") >= out + 3;
            },
            120s)) {
        std::fprintf(stderr, "not beating: listed %d, heartbeats from B %ld, to B %ld\n", desktop.listed(),
                     countedIn("input"), countedIn("output"));
        return service.running() ? 8 : 7;
    }
    std::printf("phase group-lost\n");
    if (!platform::spawnAndCapture(
             {"nft", "add", "rule", "inet", "grouplost", "input", "udp", "dport", "45454", "drop"}, {})
             .ok())
        return 5;
    std::vector<int> bShown;
    const auto watchB = [&] {
        const int shown = emu::wmi::state(b).shownPort;
        if (bShown.empty() || bShown.back() != shown) bShown.push_back(shown);
    };
    // Each rebuild follows 20 s without an announcement; by the third the
    // age-out (60 s) has had its turn.
    const int rebuilds = logLinesWith(a, "Refreshing Multicast Connection");
    if (!o.until(
            [&] {
                watchB();
                return logLinesWith(a, "Refreshing Multicast Connection") >= rebuilds + 3;
            },
            200s))
        return 8;
    // B judges a silence after 8 to 10 s and shows port 2 within a WMI
    // cycle or two: at the earlier build it did about 12 s after A's list
    // emptied.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
        watchB();
        std::this_thread::sleep_for(100ms);
    }
    desktop.askList();
    o.until(
        [&] {
            desktop.statusOf(keyB);
            return desktop.listed() >= 0;
        },
        10s);
    std::printf("listed %d\n", desktop.listed());
    for (int shown : bShown) std::printf("B shown %d\n", shown);
    std::fflush(stdout);
    return 0;
}

int first(char** argv, const std::string& run) {
    const std::string testNs = argv[2], boardA = argv[3], boardB = argv[4], nsrun = argv[5], program = argv[6],
                      lsan = argv[7];
    if (!pairnetns::freshNamespace({testNs})) return 3;
    const auto a = emu::Board::open(boardA);
    const auto b = emu::Board::open(boardB);
    if (!a || !b) return 2;
    const std::string ownNs = pairnetns::netnsOf("self");
    const std::string self = pairnetns::selfExe();
    if (self.empty()) return 2;
    platform::RunResult second;
    std::thread peer([&] {
        platform::RunOptions o;
        o.timeout = 420s;
        second = platform::spawnAndCapture({nsrun, "--uts", "--hostname", "player-b", self, "second", testNs, ownNs,
                                            std::to_string(::getpid()), boardB, program, lsan},
                                           o);
    });
    int rc = pairnetns::bringUpFirstEnd();
    if (rc == 0) {
        DesktopEnd desktop;
        Service service(boardA, program, lsan);
        rc = !desktop.ok()         ? 7
             : run == "group-lost" ? runGroupLost(*a, *b, desktop, service)
                                   : runA(*a, *b, desktop, service);
        if (!service.stop() && rc == 0) rc = 9;
    }
    std::FILE* stop = std::fopen((boardB + kStopFile).c_str(), "w");
    if (stop) std::fclose(stop);
    peer.join();
    std::fputs(second.errorOutput.c_str(), stderr);
    if (rc != 0) return rc;
    return second.ok() ? 0 : (second.exited ? second.exitCode : 1);
}

int second(char** argv) {
    const std::string testNs = argv[2], firstNs = argv[3], firstPid = argv[4], boardB = argv[5], program = argv[6],
                      lsan = argv[7];
    if (const int rc = pairnetns::linkToFirst(testNs, firstNs, firstPid); rc != 0) return rc;
    Service service(boardB, program, lsan);
    // Runs until the first device is done, at most seven minutes.
    const auto end = std::chrono::steady_clock::now() + 410s;
    while (!std::filesystem::exists(boardB + kStopFile) && std::chrono::steady_clock::now() < end) {
        if (!service.running()) return 7;
        std::this_thread::sleep_for(20ms);
    }
    return service.stop() ? 0 : 9;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first" && (argc == 8 || argc == 9)) return first(argv, argc == 9 ? argv[8] : "");
    if (mode == "second" && argc == 8) return second(argv);
    std::fprintf(stderr, "usage: see the head of guardservice_pair_probe.cpp\n");
    return 2;
}
