/*
 * Runs a real service binary against an emulated board and checks it from outside, through its
 * exit status, its log files and its UDP answers. The board's tree is filled before the process
 * starts, since the child works inside that tree, and what the service does later is found by
 * polling with a deadline. UDP ends speak two framings, a loopback one and a wizard one with a
 * sequence number. A second LAN host is played by a thread with its own network namespace: jobs
 * are handed to it one at a time under a mutex, and the sockets it makes stay in its namespace
 * whichever thread uses them later.
 */
#include "guardservice_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "daemon_child.h"
#include "common/program_directory.h"
#include "emu/firewall.h"
#include "emu/wdt_device.h"

namespace gstest {
namespace fs = std::filesystem;

// The condition is tried before the clock is looked at, so it runs at least once even with no
// patience, and once more after the last sleep. It must bear being called repeatedly, about every
// 5 ms.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string programDir() { return common::programDirectory().toStdString(); }

// Meant for a fresh board tree: copy_file without an overwrite option throws when the target
// exists, so a second call on the same board fails.
void installProgramFolder(const emu::Board& board) {
    const std::string dir = programDir();
    board.mkdirs(dir + "/config");
    for (const auto& e : fs::directory_iterator(SERVICE_CONFIG_DIR))
        fs::copy_file(e.path(), board.root() + dir + "/config/" + e.path().filename().string());
    // The working copies an installation starts with.
    for (const char* name : {"KybPlayerFailover.xml", "Advanced.settings.xml"})
        fs::copy_file(fs::path(SERVICE_CONFIG_DIR) / name, board.root() + dir + "/" + name);
    emu::firewall::placeScript(board, dir);
}

void writeAdvanced(const emu::Board& board, int showStartup, int enableWdt, int timeout, int failoverOn) {
    board.writeFile(programDir() + "/Advanced.settings.xml",
                    "<AdvancedSetting AlwaysShow=\"" + std::to_string(showStartup) + "\" EnableWDT=\"" +
                        std::to_string(enableWdt) + "\" TimeOutValue=\"" + std::to_string(timeout) +
                        "\" PlayerFailOverValue=\"" + std::to_string(failoverOn) + "\" ApplicationPath=\"\"/>\n");
}

// The value ends in a newline and the file is read-only, as the kernel presents it in sysfs.
void setBiosVersion(const emu::Board& board, const std::string& version) {
    board.writeFile("/sys/class/dmi/id/bios_version", version + "\n", 0444);
}

// --- the process

ServiceProcess::ServiceProcess(const emu::Board& board) : stderrPath_(board.stateDir() + "/guardservice.stderr") {
    const std::string root = board.root();
    const std::string program = GUARDSERVICE;
    const std::string lsan = std::string("suppressions=") + SERVICE_LSAN_SUPPRESSIONS;
    pid_ = emu::testing::startDaemonChild(program, stderrPath_, [&] {
        // Qt's own leftovers at exit are not the service's.
        ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
        // The bridge client reads "./config.xml": the board's working folder.
        return ::chdir(root.c_str()) == 0;
    });
}

// Kills only a child that wait() has not collected: after that the kernel may give the pid to
// another process. The waitpid keeps a killed child from staying behind as a zombie.
ServiceProcess::~ServiceProcess() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void ServiceProcess::signal(int number) const { ::kill(pid_, number); }

// An exit status can be collected from the kernel only once, so it is kept in status_ and later
// calls return it at once. Polling with WNOHANG keeps a hung service from blocking the test for
// good.
std::optional<int> ServiceProcess::wait() {
    if (status_) return status_;
    eventually([&] {
        int st = 0;
        if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
        // An exit code is passed on as it is; a death by signal is shifted by 128, so SIGKILL (9)
        // gives 137 and cannot be taken for a normal exit with 9.
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
    });
    return status_;
}

std::string ServiceProcess::errorOutput() const {
    std::ifstream in(stderrPath_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first two texts head the reports of AddressSanitizer and LeakSanitizer; the last is the
// wording of UndefinedBehaviorSanitizer. Leaks are reported at exit, so ask after wait() has
// returned a status.
bool ServiceProcess::sanitizerReport() const {
    const std::string text = errorOutput();
    return text.find("ERROR: AddressSanitizer") != std::string::npos ||
           text.find("ERROR: LeakSanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

// --- the log: "[pid::tid][time][Level] file :: function :: line :: text"

std::vector<LogLine> serviceLog(const emu::Board& board) {
    // Directory order is unspecified, so the files are sorted by path; logIndex() relies on that
    // order when lines sit in different files. With an error code passed, a folder that does not
    // exist yet gives an empty log instead of an exception.
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(board.root() + programDir() + "/logs", ec))
        files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    std::vector<LogLine> out;
    for (const auto& f : files) {
        std::ifstream in(f);
        for (std::string line; std::getline(in, line);) {
            // Finds the second "][", the one before the level. In "[1::2][t][Info] f :: g :: 7 ::
            // done" the level is what lies between it and the next "] ", here "Info". Lines
            // without this shape, such as continuation lines, are skipped.
            const auto open = line.find("][", line.find("][") + 2);
            const auto close = open == std::string::npos ? open : line.find("] ", open);
            if (close == std::string::npos) continue;
            size_t at = close;
            // Steps over three " :: " separators, after file, function and line number. The rest
            // is kept whole, so a text that contains " :: " itself is not cut.
            for (int i = 0; i < 3 && at != std::string::npos; ++i) {
                at = line.find(" :: ", at);
                if (at != std::string::npos) at += 4;
            }
            if (at == std::string::npos) continue;
            out.push_back({line.substr(open + 2, close - open - 2), line.substr(at)});
        }
    }
    return out;
}

// The text must match the whole message, not a part of it; an empty level accepts any level.
bool logged(const emu::Board& board, const std::string& text, const std::string& level) {
    for (const auto& l : serviceLog(board))
        if (l.text == text && (level.empty() || l.level == level)) return true;
    return false;
}

int countLogged(const emu::Board& board, const std::string& text) {
    int n = 0;
    for (const auto& l : serviceLog(board)) n += l.text == text;
    return n;
}

// Reads and parses the whole log again on each poll, so lines written before the call count
// towards the number as well.
bool waitForLog(const emu::Board& board, const std::string& text, int times) {
    return eventually([&] { return countLogged(board, text) >= times; });
}

int logIndex(const emu::Board& board, const std::string& text) {
    const auto lines = serviceLog(board);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text == text) return int(i);
    return -1;
}

std::uintmax_t logBytes(const emu::Board& board) {
    std::uintmax_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(board.root() + programDir() + "/logs", ec))
        if (e.is_regular_file(ec)) n += e.file_size(ec);
    return n;
}

// The wait comes before the report is read, because the error output is complete only once the
// process has ended. A service that outlives the patience gives nullopt, which also fails the
// comparison with 0.
void expectCleanStop(ServiceProcess& service) {
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

int wouldResets(const emu::Board& board) {
    // Called for its effect, not its result: looking at the watchdog records a deadline missed by
    // now, so it has to come before the events are read.
    emu::wdt::state(board);
    const auto all = board.events();
    return int(std::count_if(all.begin(), all.end(),
                             [](const std::string& e) { return e.rfind("would-reset", 0) == 0; }));
}

// --- the UDP ends

int32_t Reply::firstInt() const {
    int32_t v = 0;
    if (payload.size() >= sizeof v) std::memcpy(&v, payload.data(), sizeof v);
    return v;
}

// Binding to listenPort also fixes the source port of what is sent. A failed bind marks the test
// as failed but does not stop it.
UdpEnd::UdpEnd(uint16_t listenPort, uint16_t servicePort, bool wizard, uint32_t address, uint32_t peer)
    : servicePort_(servicePort), wizard_(wizard), address_(address), peer_(peer ? peer : address) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(listenPort);
    a.sin_addr.s_addr = htonl(address_);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
}

UdpEnd::~UdpEnd() {
    if (fd_ >= 0) ::close(fd_);
}

// Builds code, sequence (wizard only), payload length, payload, with integers in the machine's own
// byte order. An empty loopback request is thus 8 bytes, and a wizard request with one integer is
// 12 + 4 = 16. On the loopback link the sequence argument is ignored.
void UdpEnd::send(int32_t code, const std::vector<char>& payload, int32_t sequence) const {
    std::vector<char> d;
    auto put = [&](int32_t v) { d.insert(d.end(), reinterpret_cast<char*>(&v), reinterpret_cast<char*>(&v) + 4); };
    put(code);
    if (wizard_) put(sequence);
    put(static_cast<int32_t>(payload.size()));
    d.insert(d.end(), payload.begin(), payload.end());
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(servicePort_);
    a.sin_addr.s_addr = htonl(peer_);
    EXPECT_EQ(::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
              static_cast<ssize_t>(d.size()));
}

std::optional<Reply> UdpEnd::next(std::chrono::milliseconds wait) {
    pollfd p{fd_, POLLIN, 0};
    // Anything but one ready descriptor, a timeout or a poll error, counts as no datagram.
    if (::poll(&p, 1, static_cast<int>(wait.count())) != 1) return std::nullopt;
    // Larger than the biggest UDP payload over IPv4, so a datagram is never cut short.
    char buf[65536];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    // Answers carry five integers on the wizard link and three on the loopback link. The last one
    // is not used: the payload is whatever follows the header in the received datagram. A datagram
    // shorter than the header is consumed and reported as nullopt.
    const size_t header = wizard_ ? 20 : 12;
    if (n < static_cast<ssize_t>(header)) return std::nullopt;
    int32_t f[5] = {};
    std::memcpy(f, buf, header);
    Reply r;
    if (wizard_) {
        r.address = f[0];
        r.code = f[1];
        r.sequence = f[2];
        r.status = f[3];
    } else {
        r.code = f[0];
        r.status = f[1];
    }
    r.payload.assign(buf + header, buf + n);
    return r;
}

std::optional<Reply> UdpEnd::waitFor(int32_t code, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The remaining time is cut to whole milliseconds and may reach zero or below between the
        // two clock readings. At least 1 ms is passed on, because poll takes a negative timeout as
        // waiting forever.
        auto r = next(std::max(left, std::chrono::milliseconds(1)));
        // Nothing usable came, either by timeout or through a short datagram; the loop condition
        // decides whether time is left.
        if (!r) continue;
        if (r->code == code) return r;
        seen.push_back(*r);
    }
    return std::nullopt;
}

LoopbackProbes probeLoopback(UdpEnd& desktop, std::chrono::steady_clock::time_point started,
                             std::chrono::milliseconds span) {
    using namespace std::chrono_literals;
    LoopbackProbes out;
    // The span is checked only before asking, so the last probe can run past it by its 5 s wait
    // and the pause. The 200 ms pause starts after the answer, which makes the real interval
    // longer by the answer time.
    while (std::chrono::steady_clock::now() - started < span) {
        const auto asked = std::chrono::steady_clock::now();
        desktop.send(0x10000004);
        if (desktop.waitFor(0x10000004, 5s))
            out.answers.push_back(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked));
        else
            ++out.lost;
        std::this_thread::sleep_for(200ms);
    }
    return out;
}

namespace {

// The machine's own tool, not the board's stand-in: the links are the
// test's, in its namespaces. Runs in the calling thread's namespace.
bool ip(std::vector<std::string> args) {
    // The program name has to go in before the pointers are collected, as an insert may move the
    // strings and leave argv dangling.
    args.insert(args.begin(), "ip");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // The child inherits the namespace of the thread that spawns it, which is why LanHost calls
    // this from inside run() for links it holds.
    if (::posix_spawnp(&child, "ip", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The links the calling thread's namespace holds, by name.
std::vector<std::string> linkNames() {
    std::vector<std::string> names;
    if (struct if_nameindex* links = ::if_nameindex()) {
        for (struct if_nameindex* l = links; l->if_index != 0; ++l) names.push_back(l->if_name);
        ::if_freenameindex(links);
    }
    // Sorted so that the list can be compared directly with another sorted one.
    std::sort(names.begin(), names.end());
    return names;
}

// The calling thread's network namespace; empty when unknown.
std::string threadNetns() {
    char buf[128] = {};
    // Read through thread-self, since /proc/self would show the main thread's namespace even on a
    // LanHost thread. The link text names the namespace, so two equal strings mean the same one.
    const ssize_t n = ::readlink("/proc/thread-self/ns/net", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Binding fails while the address is not usable in the calling thread's namespace. The port is
// left at 0, so the kernel picks a free one and the probe does not collide with the fixed ports.
bool canBind(uint32_t address) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    return bound;
}

}  // namespace

bool makeLanAddress() {
    // Done once per process and the outcome kept, failure included. Running it again would fail
    // its own check, as eth0 and eth1 then stand beside loopback.
    static const bool made = [] {
        // Only loopback: the namespace is the test's own, not the machine's.
        struct if_nameindex* links = ::if_nameindex();
        if (!links) return false;
        int count = 0;
        bool onlyLoopback = true;
        for (struct if_nameindex* l = links; l->if_index != 0; ++l, ++count)
            if (std::strcmp(l->if_name, "lo") != 0) onlyLoopback = false;
        ::if_freenameindex(links);
        if (!onlyLoopback || count != 1) return false;
        // Both ends are brought up because a veth end has a carrier only while its peer is up too.
        if (!(ip({"link", "add", "eth0", "type", "veth", "peer", "name", "eth1"}) &&
              ip({"addr", "add", "10.0.0.5/24", "dev", "eth0"}) && ip({"link", "set", "eth1", "up"}) &&
              ip({"link", "set", "eth0", "up"})))
            return false;
        // Usable once the kernel has the address up.
        return eventually([] { return canBind(kLanAddress); });
    }();
    return made;
}

bool lanIp(std::vector<std::string> args) { return makeLanAddress() && ip(std::move(args)); }

// Every early return leaves ok_ false, and the public methods then refuse to work. The device's
// namespace is noted first, on the caller's thread, to compare with the new one later.
LanHost::LanHost(const std::string& link, uint32_t address) : link_(link), address_(address) {
    const std::string deviceNs = threadNetns();
    if (deviceNs.empty() || !makeLanAddress()) return;
    thread_ = std::thread([this] { serve(); });
    pid_t tid = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The link can be handed over only once the thread has left the shared namespace and
        // published its id; an id of 0 means it got no namespace of its own.
        ready_.wait(lock, [&] { return started_; });
        tid = tid_;
    }
    if (tid <= 0) return;
    // Handed over from the device's namespace: the veth pair stays joined,
    // so eth0 (10.0.0.5) and eth1 are now two hosts on one link.
    if (!ip({"link", "set", link_, "netns", std::to_string(tid)})) return;
    // Noted before the setup, so the destructor returns the link even when a later step fails.
    moved_ = true;
    run([&] {
        // Checked before anything is set up or sent here: a namespace that
        // is not the device's and holds the handed-over link alone.
        std::vector<std::string> expected{link_, "lo"};
        std::sort(expected.begin(), expected.end());
        if (threadNetns() == deviceNs || linkNames() != expected) return;
        in_addr a{htonl(address_)};
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &a, text, sizeof text)) return;
        if (!(ip({"link", "set", "lo", "up"}) && ip({"addr", "add", std::string(text) + "/24", "dev", link_}) &&
              ip({"link", "set", link_, "up"})))
            return;
        ok_ = eventually([this] { return canBind(address_); });
    });
}

LanHost::~LanHost() {
    if (!thread_.joinable()) return;
    // Back to the device's namespace (the test process's), so eth0 lives on.
    if (moved_) run([this] { ip({"link", "set", link_, "netns", std::to_string(::getpid())}); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    ready_.notify_all();
    thread_.join();
}

void LanHost::serve() {
    // Moves only this thread to a new namespace; the rest of the process stays where it was. On
    // failure the thread still enters the loop, so the destructor can end it in the usual way.
    const bool own = ::unshare(CLONE_NEWNET) == 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tid_ = own ? ::gettid() : 0;
        started_ = true;
    }
    ready_.notify_all();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ready_.wait(lock, [&] { return quit_ || work_; });
        // A job already handed over is done before quitting.
        if (quit_ && !work_) return;
        auto work = std::move(work_);
        // A moved-from std::function has an unspecified state, and the wait condition tests work_,
        // so it is cleared explicitly.
        work_ = nullptr;
        // The job runs without the lock. It must not call run() on the same host, because the
        // thread would then wait for itself.
        lock.unlock();
        work();
        lock.lock();
        workDone_ = true;
        ready_.notify_all();
    }
}

// Blocks until the job is done, which is what lets callers pass lambdas that capture their locals
// by reference. There is one slot for work, so calls must come one after another.
void LanHost::run(const std::function<void()>& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    work_ = work;
    workDone_ = false;
    ready_.notify_all();
    ready_.wait(lock, [&] { return workDone_; });
}

std::unique_ptr<UdpEnd> LanHost::wizardEnd() {
    std::unique_ptr<UdpEnd> end;
    // A socket belongs to the namespace it was created in, so the end can be used from the test's
    // thread afterwards.
    if (ok_) run([&] { end = std::make_unique<UdpEnd>(9089, 9088, true, address_, kLanAddress); });
    return end;
}

bool LanHost::addAddress(uint32_t address) {
    if (!ok_ || (address & 0xFFFFFF00u) != (address_ & 0xFFFFFF00u)) return false;
    bool added = false;
    run([&] {
        in_addr a{htonl(address)};
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &a, text, sizeof text)) return;
        added = ip({"addr", "add", std::string(text) + "/24", "dev", "eth1"}) &&
                eventually([&] { return canBind(address); });
    });
    return added;
}

int LanHost::udpSocket(uint32_t address) {
    int fd = -1;
    if (!ok_) return fd;
    run([&] {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    });
    return fd;
}

int LanHost::forgingSocket(uint32_t address) {
    int fd = -1;
    if (!ok_) return fd;
    run([&] {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        // IP_TRANSPARENT has to be set before the bind, which would otherwise reject an address
        // the host does not hold.
        if (fd >= 0 && (::setsockopt(fd, IPPROTO_IP, IP_TRANSPARENT, &on, sizeof on) != 0 ||
                        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)) {
            ::close(fd);
            fd = -1;
        }
    });
    return fd;
}

bool LanHost::addSecondPort(uint32_t address) {
    if (!ok_ || (address & 0xFFFFFF00u) != (address_ & 0xFFFFFF00u)) return false;
    bool added = false;
    run([&] {
        in_addr a{htonl(address)};
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &a, text, sizeof text)) return;
        added = ip({"link", "add", "eth2", "index", "50", "type", "veth", "peer", "name", "eth3", "index", "51"}) &&
                ip({"addr", "add", std::string(text) + "/24", "dev", "eth2"}) && ip({"link", "set", "eth3", "up"}) &&
                ip({"link", "set", "eth2", "up"}) && eventually([&] { return canBind(address); });
    });
    return added;
}

// True says that the work ran to its end, not that it succeeded; results come back through what
// the lambda captures.
bool LanHost::runThere(const std::function<void()>& work) {
    if (!ok_) return false;
    run(work);
    return true;
}

bool wizardLinkUp(UdpEnd& wizard) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    int32_t sequence = 1000;
    while (std::chrono::steady_clock::now() < until) {
        // A request sent before the port is bound is lost, so it is sent again every half second
        // with a new sequence: 1001, 1002 and so on. An answer is matched by code alone, so a late
        // one to an earlier request counts too.
        wizard.send(int32_t(0x90000008u), intPayload(1), ++sequence);
        if (wizard.waitFor(int32_t(0x90000008u), std::chrono::milliseconds(500))) return true;
    }
    return false;
}

std::vector<char> intPayload(int32_t value) {
    std::vector<char> p(4);
    std::memcpy(p.data(), &value, 4);
    return p;
}

std::vector<char> advancedBlock(int showStartup, int enableWdt, int timeout) {
    // Three integers take bytes 0 to 11 and the folder path starts at byte 12. At most 511 bytes
    // of path are copied, up to byte 522, so byte 523 stays zero and the path is always
    // terminated.
    std::vector<char> p(524, 0);
    int32_t f[3] = {showStartup, enableWdt, timeout};
    std::memcpy(p.data(), f, sizeof f);
    const std::string dir = programDir();
    std::memcpy(p.data() + 12, dir.data(), std::min<size_t>(dir.size(), 511));
    return p;
}

}  // namespace gstest
