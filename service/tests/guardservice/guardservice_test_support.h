// Test support for the real guardservice: an emulated board with the
// program folder in its tree (schemas, default and working settings, the
// firewall placeholder), the program as a child process of the test (the
// test binary runs inside the namespace helper, so the child's fixed ports
// are private to it), its log, and the two UDP ends it talks to.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"

namespace gstest {

// Real-time bound for anything the service is waited for; a passing test
// waits only as long as the service takes.
inline constexpr auto kPatience = std::chrono::seconds(30);
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience);

std::string programDir();
// The folder as a board's install leaves it.
void installProgramFolder(const emu::Board& board);
void writeAdvanced(const emu::Board& board, int showStartup, int enableWdt, int timeout, int failoverOn = 0);
// The first five characters of the BIOS version pick the board's row.
void setBiosVersion(const emu::Board& board, const std::string& version);

struct LogLine {
    std::string level;  // "Info", "Critical", ...
    std::string text;
};

// guardservice as a child of the test, on the process's board.
class ServiceProcess {
public:
    explicit ServiceProcess(const emu::Board& board);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int number) const;
    // The exit status once it ended within the patience (128 + signal when
    // killed), else nullopt.
    std::optional<int> wait();
    std::string errorOutput() const;
    // A sanitizer's report in the child's error output.
    bool sanitizerReport() const;

private:
    std::string stderrPath_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// SIGTERM, then an exit status of 0 within the patience and no sanitizer
// report.
void expectCleanStop(ServiceProcess& service);
// Missed watchdog deadlines on the board so far ("would-reset" events; a
// missed deadline is recorded when the watchdog is looked at, as here).
int wouldResets(const emu::Board& board);

std::vector<LogLine> serviceLog(const emu::Board& board);
bool logged(const emu::Board& board, const std::string& text, const std::string& level = "");
int countLogged(const emu::Board& board, const std::string& text);
bool waitForLog(const emu::Board& board, const std::string& text, int times = 1);
// Where the first log line with this text stands among the log's lines;
// -1 when there is none.
int logIndex(const emu::Board& board, const std::string& text);
// Bytes in the program's log folder.
std::uintmax_t logBytes(const emu::Board& board);

// One datagram of the service: a loopback reply (code, status, payload) or
// a wizard answer (address, function, sequence, status, payload).
struct Reply {
    int32_t code = 0;
    int32_t status = 0;
    std::vector<char> payload;
    int32_t address = 0;
    int32_t sequence = 0;
    int32_t firstInt() const;
};

// A UDP end on `address` (host order; loopback unless said): bound to
// `listenPort`, sending to `servicePort` of `peer` (0: the same address).
class UdpEnd {
public:
    UdpEnd(uint16_t listenPort, uint16_t servicePort, bool wizard, uint32_t address = 0x7F000001,
           uint32_t peer = 0);
    ~UdpEnd();
    UdpEnd(const UdpEnd&) = delete;
    UdpEnd& operator=(const UdpEnd&) = delete;

    void send(int32_t code, const std::vector<char>& payload = {}, int32_t sequence = 0) const;
    // The next datagram within the wait.
    std::optional<Reply> next(std::chrono::milliseconds wait);
    // Datagrams until one with the code came, within the patience; the
    // others are kept in `seen`.
    std::optional<Reply> waitFor(int32_t code, std::chrono::milliseconds patience = kPatience);
    std::vector<Reply> seen;

private:
    int fd_ = -1;
    uint16_t servicePort_;
    bool wizard_;
    uint32_t address_;
    uint32_t peer_;
};

// The loopback link asked (0x10000004) every 200 ms from `started` until
// `span` has gone by, each answer waited for up to 5 s: how long those
// answered took (in the order asked), and how many were not answered.
struct LoopbackProbes {
    std::vector<std::chrono::milliseconds> answers;
    int lost = 0;
};
LoopbackProbes probeLoopback(UdpEnd& desktop, std::chrono::steady_clock::time_point started,
                             std::chrono::milliseconds span);

// The desktop program's end of the loopback link.
inline std::unique_ptr<UdpEnd> desktopEnd() { return std::make_unique<UdpEnd>(9081, 9080, false); }
// The pairing wizard's end of the wizard link.
inline std::unique_ptr<UdpEnd> wizardEnd() { return std::make_unique<UdpEnd>(9089, 9088, true); }

// A host on the device's LAN, as the service sees it: 10.0.0.5 on a veth
// link made once in the test's network namespace, after checking the
// namespace is a private one (no link but loopback before). False when
// either fails.
inline constexpr uint32_t kLanAddress = 0x0A000005;
bool makeLanAddress();
// ip(8) with these words (no shell) in the calling thread's network
// namespace, only once makeLanAddress() found the test's own: for links and
// routes a test adds there.
bool lanIp(std::vector<std::string> args);
// A wizard at the LAN address.
inline std::unique_ptr<UdpEnd> lanWizardEnd() { return std::make_unique<UdpEnd>(9089, 9088, true, kLanAddress); }

// A second host on the device's LAN: a thread of the test in a network
// namespace of its own, holding the veth peer eth1 (handed over from the
// device's namespace, see makeLanAddress) with 10.0.0.9/24. Its ends are
// made on that thread, so their sockets live in its namespace. ok() only
// once the namespace was checked (not the device's, eth1 and loopback
// alone) and set up; the link goes back to the device's namespace at the end.
inline constexpr uint32_t kSecondHostAddress = 0x0A000009;
class LanHost {
public:
    // `link`: the veth end handed over (made beforehand in the device's
    // namespace unless it is eth1), given `address`/24.
    explicit LanHost(const std::string& link = "eth1", uint32_t address = kSecondHostAddress);
    ~LanHost();
    LanHost(const LanHost&) = delete;
    LanHost& operator=(const LanHost&) = delete;

    bool ok() const { return ok_; }
    // A wizard at 10.0.0.9 sending to the device at 10.0.0.5:9088; none
    // unless ok().
    std::unique_ptr<UdpEnd> wizardEnd();
    // One more address of the host on eth1 (host order, within
    // 10.0.0.0/24): a further LAN host on the same link. False unless ok().
    bool addAddress(uint32_t address);
    // A UDP socket in the host's namespace bound to one of its addresses
    // (any port), for raw datagrams; the caller closes it. -1 unless ok().
    int udpSocket(uint32_t address);
    // The same bound to an address the host does not have: its datagrams
    // carry a forged source (IP_TRANSPARENT). -1 unless ok().
    int forgingSocket(uint32_t address);
    // A second port of the host on the same subnet: a veth pair (index
    // 50 and 51, so listed after eth1) with `address` on eth2. Only eth1
    // reaches the device: the system sends through it whatever the source.
    bool addSecondPort(uint32_t address);
    // Runs `work` on the host's thread, in its namespace (threads started
    // there stay in it); false unless ok().
    bool runThere(const std::function<void()>& work);

private:
    void serve();
    // Runs `work` on the host's thread and waits for it.
    void run(const std::function<void()>& work);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false;
    pid_t tid_ = 0;
    std::function<void()> work_;
    bool workDone_ = false;
    std::string link_;
    uint32_t address_;
    bool quit_ = false;
    bool moved_ = false;
    bool ok_ = false;
};

// The wizard link binds its port on its own thread after the start: asks
// the compatibility check (0x90000008) until it is answered.
bool wizardLinkUp(UdpEnd& wizard);

// The advanced-settings block of the desktop's 0x30000002 and 0x30000006.
std::vector<char> advancedBlock(int showStartup, int enableWdt, int timeout);
std::vector<char> intPayload(int32_t value);

}  // namespace gstest
