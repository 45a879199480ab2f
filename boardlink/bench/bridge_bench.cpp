// What a bridge call costs: one round trip through boardlinkd of a CPU
// temperature read (a sensor read: the board lock a moment and the sensor's
// file) and of _IsModelSupported (no board work), each against a bare round
// trip of a request and a reply of the same sizes over two message queues
// between two processes. Then the daemon's resident memory right after its
// start and after many calls from several client processes, and the CPU
// time it uses per bridge round trip and over an idle period with clients
// registered. Then, in this process on the same board, what one round
// trip spends in JSON (both sides' parse and write), in the daemon's log
// lines at its level and in system calls and wake-ups (the bare round trip
// and the daemon's extra calls), as shares of the bridge round trip. Then
// users reading together: 1, 4, 16 and 64 users (client processes of their
// own uids) each reading the CPU temperature every 20 ms for a while
// (--load_seconds, 10): the daemon's CPU time per answered call (goal: it
// does not grow with the users), the calls answered of those due, the
// median and slowest wait, the daemon's threads. Last, the slowest answer
// to a temperature read (every 10 ms) while a client process of another
// user plays 20 tones of 100 ms one after another, and while it starts the
// watchdog with the service, whose sender waits 2 s for boardctld's full
// queue (goal: at most 50 ms each, in real time). The daemon runs at the
// default log level on an emulated model board the benchmark makes; run it
// inside boardemu-nsrun (private queues; with --pid it also counts the
// threads the daemon made), on one CPU for the ratio the goal is set for
// (BOARDLINK_BENCH_DAEMON names another build's boardlinkd to measure):
//   taskset -c 7 boardemu-nsrun --pid build/release/boardlink/boardlink_bench
// Goals: a sensor read through the bridge at most 4x bare on one CPU;
// memory after / start at most 1.1; no CPU while idle (it sleeps in epoll);
// the CPU per call the same for 1 to 64 users; a read beside a tone or a
// tool answered within 50 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <grp.h>
#include <mqueue.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "config/log.h"
#include "daemon_log.h"
#include "emu/board.h"
#include "emu/profiles.h"
#include "mq_transport.h"
#include "pipe_client.h"
#include "platform/host.h"
#include "queue_quota.h"
#include "ratio_reporter.h"
#include "util/board_log_level.h"

namespace {

constexpr double kTargetRatio = 4.0;
constexpr double kTargetWorstReadMs = 50.0;
constexpr int kClientProcesses = 4;
constexpr int kCallsPerClient = 2000;

// The real transport, noting the sizes of what goes and comes back.
class SizeNotingTransport final : public boardlink::client::Transport {
public:
    explicit SizeNotingTransport(long pid) : real_(pid) {}
    int createQueues() override { return real_.createQueues(); }
    bool replyQueueOpen() const override { return real_.replyQueueOpen(); }
    bool requestQueueOpen() const override { return real_.requestQueueOpen(); }
    bool postRegistration(const std::string& t, const timespec& d) override { return real_.postRegistration(t, d); }
    bool sendRequest(const std::string& t, const timespec& d) override {
        requestSize = t.size();
        requestText = t;
        return real_.sendRequest(t, d);
    }
    bool receiveReply(std::string* t, const timespec& d) override {
        bool ok = real_.receiveReply(t, d);
        if (ok) {
            replySize = t->size();
            replyText = *t;
        }
        return ok;
    }
    void discardReplies() override { real_.discardReplies(); }
    void takeBackRequests() override { real_.takeBackRequests(); }
    void removeQueues() override { real_.removeQueues(); }
    static inline size_t requestSize = 0;
    static inline size_t replySize = 0;
    static inline std::string requestText;
    static inline std::string replyText;

private:
    boardlink::client::MqTransport real_;
};

pid_t g_daemon = -1;
TeskPipeClient* g_client = nullptr;

long statusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// User and system time of a process, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::atol(f.c_str());
        if (i == 15) {
            stime = std::atol(f.c_str());
            break;
        }
    }
    return utime + stime;
}

// Nanoseconds a process has run on a CPU, user and system, all its threads
// (those that ended too).
long long runNs(pid_t pid) {
    const long ticks = cpuTicks(pid);
    return ticks < 0 ? -1 : ticks * 1000000000LL / ::sysconf(_SC_CLK_TCK);
}

// CPU time of both ends of a round trip (this process and its peer), per
// call: on a machine busy with other work the wall time also holds the
// waits for a CPU, this does not.
struct BothEnds {
    long long selfBefore = runNs(::getpid());
    long long peerBefore;
    pid_t peer;
    explicit BothEnds(pid_t p) : peerBefore(runNs(p)), peer(p) {}
    double perCallUs(long long calls) const {
        if (calls <= 0) return NAN;
        const long long ns = runNs(::getpid()) - selfBefore + runNs(peer) - peerBefore;
        return static_cast<double>(ns) / 1e3 / static_cast<double>(calls);
    }
};
std::map<std::string, double> g_bothEndsUs;

// The daemon's CPU time over the bridge round trips, and their number.
long long g_daemonNs = 0;
long long g_bridgeCalls = 0;

void BM_BridgeRoundTrip(benchmark::State& state) {
    const BothEnds both(g_daemon);
    const long long before = runNs(g_daemon);
    for (auto _ : state) {
        if (!g_client->IsModelSupported()) {
            state.SkipWithError("the bridge did not answer");
            break;
        }
    }
    g_daemonNs = runNs(g_daemon) - before;
    g_bridgeCalls = static_cast<long long>(state.iterations());
    g_bothEndsUs["bridge_round_trip"] = both.perCallUs(g_bridgeCalls);
}

// A sensor read: the CPU temperature, as a hardware page reads it.
long long g_readNs = 0;
long long g_readCalls = 0;
size_t g_readRequestSize = 0;
size_t g_readReplySize = 0;

void BM_BridgeTemperatureRead(benchmark::State& state) {
    const BothEnds both(g_daemon);
    const long long before = runNs(g_daemon);
    for (auto _ : state) {
        float value = 0;
        if (g_client->HwmGetTemperature(1, &value) != 1) {
            state.SkipWithError("the bridge did not answer the read");
            break;
        }
    }
    g_readNs = runNs(g_daemon) - before;
    g_readCalls = static_cast<long long>(state.iterations());
    g_bothEndsUs["bridge_temperature_read"] = both.perCallUs(g_readCalls);
    g_readRequestSize = SizeNotingTransport::requestSize;
    g_readReplySize = SizeNotingTransport::replySize;
}

// The read's own work, without the bridge: the same read on a board
// manager of this process.
TeskCHwIoManager* g_manager = nullptr;

void BM_TemperatureReadInProcess(benchmark::State& state) {
    for (auto _ : state) {
        float value = 0;
        if (g_manager->HwmGetTemperature(1, &value) != 1) {
            state.SkipWithError("the board manager did not read");
            break;
        }
    }
}

// The same sizes both ways over two queues, echoed by a child process.
void bareRoundTrip(benchmark::State& state, const char* name, size_t requestSize, size_t replySize) {
    const std::string request(requestSize, 'q');
    const std::string reply(replySize, 'r');
    const std::string toName = "/bench_bare_to", fromName = "/bench_bare_from";
    ::mq_unlink(toName.c_str());
    ::mq_unlink(fromName.c_str());
    mqd_t to = ::mq_open(toName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600, nullptr);
    mqd_t from = ::mq_open(fromName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600, nullptr);
    if (to == static_cast<mqd_t>(-1) || from == static_cast<mqd_t>(-1)) {
        state.SkipWithError("no queues");
        return;
    }
    mq_attr attr{};
    ::mq_getattr(to, &attr);
    pid_t echo = ::fork();
    if (echo == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::vector<char> buffer(static_cast<size_t>(attr.mq_msgsize) + 1);
        // Stops on the empty message.
        for (;;) {
            ssize_t n = ::mq_receive(to, buffer.data(), static_cast<size_t>(attr.mq_msgsize), nullptr);
            if (n <= 0) ::_exit(0);
            ::mq_send(from, reply.data(), reply.size(), 0);
        }
    }
    std::vector<char> buffer(static_cast<size_t>(attr.mq_msgsize) + 1);
    const BothEnds both(echo);
    for (auto _ : state) {
        ::mq_send(to, request.data(), request.size(), 0);
        std::string got(buffer.data(),
                        static_cast<size_t>(::mq_receive(from, buffer.data(), static_cast<size_t>(attr.mq_msgsize), nullptr)));
        benchmark::DoNotOptimize(got);
    }
    g_bothEndsUs[name] = both.perCallUs(static_cast<long long>(state.iterations()));
    ::mq_send(to, "", 0, 0);
    ::waitpid(echo, nullptr, 0);
    ::mq_close(to);
    ::mq_close(from);
    ::mq_unlink(toName.c_str());
    ::mq_unlink(fromName.c_str());
}

void BM_BareRoundTrip(benchmark::State& state) {
    bareRoundTrip(state, "bare_round_trip", SizeNotingTransport::requestSize, SizeNotingTransport::replySize);
}

// With the temperature read's sizes.
void BM_BareRoundTripOfARead(benchmark::State& state) {
    bareRoundTrip(state, "bare_round_trip_of_a_read", g_readRequestSize, g_readReplySize);
}

// --- the parts of one round trip, in this process

using boardlink::protocol::Json;

// Both sides' JSON: the client writes the request and reads the reply, the
// daemon reads the request and writes the reply.
void BM_JsonOfARoundTrip(benchmark::State& state) {
    namespace protocol = boardlink::protocol;
    const Json request = protocol::parse(SizeNotingTransport::requestText);
    const Json reply = protocol::parse(SizeNotingTransport::replyText);
    for (auto _ : state) {
        benchmark::DoNotOptimize(protocol::dumpReplacing(request));
        benchmark::DoNotOptimize(protocol::parse(SizeNotingTransport::requestText));
        benchmark::DoNotOptimize(protocol::dumpReplacing(reply));
        benchmark::DoNotOptimize(protocol::parse(SizeNotingTransport::replyText));
    }
}

// The daemon's lines for one _IsModelSupported request, at the level the
// daemon runs with: the request received and written out, the model
// check's info line, the response and its sending.
void BM_DaemonLogLines(benchmark::State& state) {
    TeskCHwIoManager::Logger logger("boardlinkd");
    boardlink::daemon::DaemonLog log(logger, UTIL::DebugLinesKept());
    const Json request = boardlink::protocol::parse(SizeNotingTransport::requestText);
    const std::string& reply = SizeNotingTransport::replyText;
    for (auto _ : state) {
        log.Debug("Received message from client %d: %s", 4711, SizeNotingTransport::requestText.c_str());
        log.DebugJson("", request);
        log.Info("modelsupported isSupported");
        log.Debug("Response %s", reply.c_str());
        log.Debug("send message to client %s: %s", "/MQ_S2C_4711", reply.c_str());
    }
}

// The daemon's system calls beyond the bare round trip's: its epoll wait
// and its check that the client process still lives.
void BM_DaemonExtraSystemCalls(benchmark::State& state) {
    const int ready = ::eventfd(1, EFD_CLOEXEC);
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = ready;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, ready, &ev);
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
    for (auto _ : state) {
        epoll_event got[10];
        benchmark::DoNotOptimize(::epoll_wait(epoll, got, 10, -1));
        pollfd p{process, POLLIN, 0};
        benchmark::DoNotOptimize(::poll(&p, 1, 0));
    }
    ::close(process);
    ::close(epoll);
    ::close(ready);
}

// A client process of another user (forked before this process has a
// client of its own) that holds the buzzer or a tool when told: 't' 20 tones of 100 ms one
// after another, 'w' a watchdog start with the service; it writes a byte
// back when done, 'q' ends it.
struct Holder {
    pid_t pid = -1;
    int command = -1;
    int done = -1;
};

Holder startHolder() {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Another user than the reader's, as a board's service and its pages
        // are: the bridge runs each user's requests apart.
        constexpr uid_t kHolderUser = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kHolderUser, kHolderUser, kHolderUser) != 0 ||
            ::setresuid(kHolderUser, kHolderUser, kHolderUser) != 0)
            ::_exit(1);
        TeskPipeClient client;
        bool ready = false;
        client.IsBridgeServiceReady(&ready);
        char c = 0;
        while (::read(toChild[0], &c, 1) == 1 && c != 'q') {
            if (c == 't')
                for (int i = 0; i < 20; ++i) client.Beep(2000, 100);
            if (c == 'w') client.WDogStart(true, 10, 5, 60);
            if (::write(fromChild[1], &c, 1) != 1) break;
        }
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    return {child, toChild[1], fromChild[0]};
}

// The slowest of the reads made while the holder does what it is told, in
// milliseconds, and how many there were.
std::pair<double, int> worstReadBeside(const Holder& holder, char what) {
    double worst = 0;
    int reads = 0;
    if (::write(holder.command, &what, 1) != 1) return {NAN, 0};
    for (;;) {
        pollfd p{holder.done, POLLIN, 0};
        if (::poll(&p, 1, 0) != 0) break;
        float value = 0;
        const auto start = std::chrono::steady_clock::now();
        g_client->HwmGetTemperature(1, &value);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char c = 0;
    if (::read(holder.done, &c, 1) != 1) return {NAN, reads};
    return {worst, reads};
}

// --- users reading together

constexpr int kMostUsers = 64;
constexpr auto kReadPeriod = std::chrono::milliseconds(20);
double g_loadSeconds = 10;

// One user: a client process of a uid of its own (forked before this
// process has a client), registered once. Told 'r' with its start offset
// (microseconds, 4 bytes after it), it reads the CPU temperature every
// 20 ms for the load time (a read due while the one before still waits is
// not made) and writes back how many were due, how many answered, and each
// wait in microseconds; 'q' ends it.
struct User {
    pid_t pid = -1;
    int command = -1;
    int results = -1;
};

bool readAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

User startUser(uid_t uid) {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(1);
        std::unique_ptr<TeskPipeClient> client;
        char c = 0;
        while (::read(toChild[0], &c, 1) == 1 && c == 'r') {
            uint32_t offsetUs = 0;
            if (!readAll(toChild[0], &offsetUs, sizeof offsetUs)) break;
            if (!client) {
                client = std::make_unique<TeskPipeClient>();
                bool ready = false;
                client->IsBridgeServiceReady(&ready);
            }
            std::vector<uint32_t> waits;
            uint32_t due = 0;
            const auto start = std::chrono::steady_clock::now() + std::chrono::microseconds(offsetUs);
            const auto end = start + std::chrono::duration<double>(g_loadSeconds);
            for (auto next = start; next < end; next += kReadPeriod) {
                ++due;
                const auto now = std::chrono::steady_clock::now();
                if (now > next + kReadPeriod) continue;  // still waiting when it was due
                std::this_thread::sleep_until(next);
                float value = 0;
                const auto asked = std::chrono::steady_clock::now();
                if (client->HwmGetTemperature(1, &value) != 1) continue;
                waits.push_back(static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - asked)
                        .count()));
            }
            const uint32_t answered = static_cast<uint32_t>(waits.size());
            if (!writeAll(fromChild[1], &due, sizeof due) || !writeAll(fromChild[1], &answered, sizeof answered) ||
                !writeAll(fromChild[1], waits.data(), waits.size() * sizeof(uint32_t)))
                break;
        }
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    return {child, toChild[1], fromChild[0]};
}

int threadsOf(pid_t pid) { return static_cast<int>(statusKb(pid, "Threads:")); }

// The last process id given out, when this benchmark runs in a PID
// namespace of its own (boardemu-nsrun --pid): ids are then given out in
// order, to threads too, and nothing else makes any. -1 otherwise.
long lastPidOfOwnNamespace() {
    std::ifstream comm("/proc/1/comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("boardemu-nsrun", 0) != 0) return -1;
    std::ifstream in("/proc/sys/kernel/ns_last_pid");
    long last = -1;
    in >> last;
    return last;
}

struct LoadResult {
    int users = 0;
    long long due = 0;
    long long answered = 0;
    double cpuPerCallUs = NAN;
    double medianMs = NAN;
    double worstMs = NAN;
    int threads = 0;
    long threadsMade = -1;
};

// The first `count` users read together for the load time.
LoadResult readTogether(std::vector<User>& users, int count) {
    LoadResult r;
    r.users = count;
    const long lastPid = lastPidOfOwnNamespace();
    const long long before = runNs(g_daemon);
    for (int i = 0; i < count; ++i) {
        // Spread over the period, as users' timers fall.
        const uint32_t offset = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(kReadPeriod).count() * i / count);
        if (::write(users[static_cast<size_t>(i)].command, "r", 1) != 1 ||
            !writeAll(users[static_cast<size_t>(i)].command, &offset, sizeof offset))
            return r;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(g_loadSeconds / 2));
    r.threads = threadsOf(g_daemon);
    std::vector<uint32_t> waits;
    for (int i = 0; i < count; ++i) {
        uint32_t due = 0, answered = 0;
        const int fd = users[static_cast<size_t>(i)].results;
        if (!readAll(fd, &due, sizeof due) || !readAll(fd, &answered, sizeof answered)) return r;
        std::vector<uint32_t> own(answered);
        if (!readAll(fd, own.data(), own.size() * sizeof(uint32_t))) return r;
        waits.insert(waits.end(), own.begin(), own.end());
        r.due += due;
        r.answered += answered;
    }
    const long long ns = runNs(g_daemon) - before;
    if (lastPid >= 0) r.threadsMade = lastPidOfOwnNamespace() - lastPid;
    if (r.answered > 0) r.cpuPerCallUs = static_cast<double>(ns) / 1e3 / static_cast<double>(r.answered);
    if (!waits.empty()) {
        std::sort(waits.begin(), waits.end());
        r.medianMs = waits[waits.size() / 2] / 1e3;
        r.worstMs = waits.back() / 1e3;
    }
    return r;
}

// Client processes (forked before this process has a client of its own),
// each making its calls.
bool callsFromSeveralClients() {
    std::vector<pid_t> children;
    for (int i = 0; i < kClientProcesses; ++i) {
        pid_t child = ::fork();
        if (child == 0) {
            int ok = 0;
            {
                TeskPipeClient client;
                bool ready = false;
                if (client.IsBridgeServiceReady(&ready) == 1)
                    for (int k = 0; k < kCallsPerClient; ++k) ok += client.IsModelSupported();
            }
            ::_exit(ok == kCallsPerClient ? 0 : 1);
        }
        children.push_back(child);
    }
    bool all = true;
    for (pid_t c : children) {
        int st = 0;
        ::waitpid(c, &st, 0);
        all = all && WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    // Its own flag, taken out before the benchmark library reads the rest.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--load_seconds=", 15) != 0) continue;
        g_loadSeconds = std::atof(argv[i] + 15);
        for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
        --argc;
        --i;
    }
    benchmark::Initialize(&argc, argv);
    // All of root's queues on the machine share one small quota: in the
    // private namespace (only there) queues are made small.
    if (!boardlink::testing::privateIpcNamespace()) {
        std::fprintf(stderr, "run it inside boardemu-nsrun\n");
        return 2;
    }
    boardlink::testing::useSmallQueues();
    const emu::Board board = emu::createTemporaryBoard("model-03");
    board.setVirtualSleep(true);
    board.activate();
    ::setenv("BOARDEMU_TREE", board.root().c_str(), 1);
    // The client's relative paths ("./config.xml") stay in the tree too.
    if (::chdir(board.root().c_str()) != 0) return 2;
    struct Cleanup {
        std::string root;
        ~Cleanup() {
            if (g_daemon > 0) {
                ::kill(g_daemon, SIGTERM);
                ::waitpid(g_daemon, nullptr, 0);
            }
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    } cleanup{board.root()};

    // Another build's daemon may be measured against this one's.
    const char* daemonPath = std::getenv("BOARDLINK_BENCH_DAEMON") ? std::getenv("BOARDLINK_BENCH_DAEMON") : BOARDLINKD;
    g_daemon = ::fork();
    if (g_daemon == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execl(daemonPath, daemonPath, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string registration = platform::ipcName("/MQ_PID");
    for (int i = 0; i < 2000; ++i) {  // up to 20 s for the daemon's start
        mqd_t q = ::mq_open(registration.c_str(), O_WRONLY);
        if (q != static_cast<mqd_t>(-1)) {
            ::mq_close(q);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long rssStart = statusKb(g_daemon, "VmRSS:");

    const bool manyServed = callsFromSeveralClients();
    const long rssAfter = statusKb(g_daemon, "VmRSS:");
    const Holder holder = startHolder();
    std::vector<User> users;
    for (int i = 0; i < kMostUsers; ++i) users.push_back(startUser(static_cast<uid_t>(62001 + i)));

    TeskPipeClient client(std::make_unique<SizeNotingTransport>(::getpid()));
    bool ready = false;
    if (client.IsBridgeServiceReady(&ready) != 1 || !client.IsModelSupported()) {
        std::fprintf(stderr, "boardlinkd does not answer\n");
        return 1;
    }
    g_client = &client;
    benchmark::RegisterBenchmark("bridge_round_trip", BM_BridgeRoundTrip);
    benchmark::RegisterBenchmark("bare_round_trip", BM_BareRoundTrip);
    // The log lines in this process go to the board's log at its level too.
    boardio::LoadLogSettings();
    benchmark::RegisterBenchmark("json_of_a_round_trip", BM_JsonOfARoundTrip);
    benchmark::RegisterBenchmark("daemon_log_lines", BM_DaemonLogLines);
    benchmark::RegisterBenchmark("daemon_extra_system_calls", BM_DaemonExtraSystemCalls);
    // After those: the shares above are of the model check's round trip.
    benchmark::RegisterBenchmark("bridge_temperature_read", BM_BridgeTemperatureRead);
    benchmark::RegisterBenchmark("bare_round_trip_of_a_read", BM_BareRoundTripOfARead);
    TeskCHwIoManager manager;
    g_manager = &manager;
    benchmark::RegisterBenchmark("temperature_read_in_process", BM_TemperatureReadInProcess);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const long rssEnd = statusKb(g_daemon, "VmRSS:");

    // Idle with this client registered.
    const long ticksBefore = cpuTicks(g_daemon);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long idleTicks = cpuTicks(g_daemon) - ticksBefore;

    std::vector<LoadResult> loads;
    for (int count : {1, 4, 16, kMostUsers}) loads.push_back(readTogether(users, count));
    for (const User& u : users)
        if (::write(u.command, "q", 1) == 1) ::waitpid(u.pid, nullptr, 0);

    // Reads beside a tone and a tool, in real time: sender (the suite's, as
    // a board has it) finds boardctld's queue full and tries for 2 s.
    const std::string sender = board.map("/usr/lib/Brivanta/sender").value();
    std::filesystem::create_directories(std::filesystem::path(sender).parent_path());
    std::filesystem::create_symlink(BOARDMGR_SENDER, sender);
    const std::string controlName = platform::ipcName("/boardctld");
    mq_attr controlAttr{};
    controlAttr.mq_maxmsg = 1;
    controlAttr.mq_msgsize = 64;
    const mqd_t control = ::mq_open(controlName.c_str(), O_RDWR | O_CREAT | O_NONBLOCK, 0600, &controlAttr);
    if (control != static_cast<mqd_t>(-1)) ::mq_send(control, "BUSY", 5, 0);
    board.setVirtualSleep(false);
    const auto [besideTone, toneReads] = worstReadBeside(holder, 't');
    const auto [besideTool, toolReads] = worstReadBeside(holder, 'w');
    board.setVirtualSleep(true);
    if (::write(holder.command, "q", 1) == 1) ::waitpid(holder.pid, nullptr, 0);
    if (control != static_cast<mqd_t>(-1)) ::mq_close(control);
    ::mq_unlink(controlName.c_str());

    auto bridge = reporter.perIteration("bridge_round_trip");
    auto bare = reporter.perIteration("bare_round_trip");
    std::printf("\nrequest %zu bytes, reply %zu bytes\n", SizeNotingTransport::requestSize,
                SizeNotingTransport::replySize);
    if (bridge && bare)
        std::printf("bridge / bare round trip: %.2f us / %.2f us = %.2fx (target at most %.0fx)%s\n", *bridge * 1e6,
                    *bare * 1e6, *bridge / *bare, kTargetRatio, *bridge / *bare > kTargetRatio ? "  (over target)" : "");
    auto json = reporter.perIteration("json_of_a_round_trip");
    auto logging = reporter.perIteration("daemon_log_lines");
    auto extraCalls = reporter.perIteration("daemon_extra_system_calls");
    if (bridge && bare && json && logging && extraCalls) {
        const double calls = *bare + *extraCalls;
        const double rest = *bridge - *json - *logging - calls;
        std::printf("shares of the bridge round trip: JSON %.0f%% (%.2f us), logging %.0f%% (%.2f us), system calls "
                    "and wake-ups %.0f%% (%.2f us), the rest %.0f%% (%.2f us)\n",
                    100 * *json / *bridge, *json * 1e6, 100 * *logging / *bridge, *logging * 1e6, 100 * calls / *bridge,
                    calls * 1e6, 100 * rest / *bridge, rest * 1e6);
    }
    if (g_bridgeCalls > 0)
        std::printf("boardlinkd CPU time per bridge round trip: %.2f us\n",
                    static_cast<double>(g_daemonNs) / 1e3 / static_cast<double>(g_bridgeCalls));
    auto read = reporter.perIteration("bridge_temperature_read");
    auto bareRead = reporter.perIteration("bare_round_trip_of_a_read");
    if (read && bareRead)
        std::printf(
            "temperature read through the bridge / bare round trip (%zu and %zu bytes): %.2f us / %.2f us = "
            "%.2fx (target at most %.0fx)%s\n",
            g_readRequestSize, g_readReplySize, *read * 1e6, *bareRead * 1e6, *read / *bareRead, kTargetRatio,
            *read / *bareRead > kTargetRatio ? "  (over target)" : "");
    auto both = [](const char* name) {
        auto it = g_bothEndsUs.find(name);
        return it == g_bothEndsUs.end() ? NAN : it->second;
    };
    std::printf(
        "CPU time of both ends per round trip: bridge %.2f us / bare %.2f us = %.2fx; temperature read "
        "%.2f us / bare %.2f us = %.2fx\n",
        both("bridge_round_trip"), both("bare_round_trip"), both("bridge_round_trip") / both("bare_round_trip"),
        both("bridge_temperature_read"), both("bare_round_trip_of_a_read"),
        both("bridge_temperature_read") / both("bare_round_trip_of_a_read"));
    auto own = reporter.perIteration("temperature_read_in_process");
    if (read && bareRead && own)
        std::printf(
            "the read's own work in one process: %.2f us; the bridge's part of a read (the rest): %.2f us = "
            "%.2fx the bare round trip\n",
            *own * 1e6, (*read - *own) * 1e6, (*read - *own) / *bareRead);
    if (g_readCalls > 0)
        std::printf("boardlinkd CPU time per temperature read: %.2f us\n",
                    static_cast<double>(g_readNs) / 1e3 / static_cast<double>(g_readCalls));
    const double cpuOfOne = loads.empty() ? NAN : loads.front().cpuPerCallUs;
    for (const LoadResult& l : loads) {
        std::printf(
            "%2d users reading every 20 ms for %.1f s: %lld of %lld answered, boardlinkd CPU %.2f us a call "
            "(%.2f of one user's), wait median %.2f ms, slowest %.1f ms; %d threads",
            l.users, g_loadSeconds, l.answered, l.due, l.cpuPerCallUs, l.cpuPerCallUs / cpuOfOne, l.medianMs, l.worstMs,
            l.threads);
        if (l.threadsMade >= 0) std::printf(", %ld threads made", l.threadsMade);
        std::printf("\n");
    }
    std::printf("boardlinkd resident memory: %ld KiB at start, %ld KiB after %d x %d calls%s, %ld KiB after the "
                "benchmarks; ratio %.2f (target at most 1.1)\n",
                rssStart, rssAfter, kClientProcesses, kCallsPerClient, manyServed ? "" : " (some failed)", rssEnd,
                rssStart > 0 ? static_cast<double>(rssEnd) / static_cast<double>(rssStart) : NAN);
    std::printf("boardlinkd CPU time over 2 s idle with a client registered: %ld ticks of 1/%ld s (target 0)\n",
                idleTicks, ::sysconf(_SC_CLK_TCK));
    auto over = [](double ms) { return std::isnan(ms) || ms > kTargetWorstReadMs ? "  (over target)" : ""; };
    std::printf("slowest of %d reads beside 20 tones of 100 ms from another client: %.1f ms (target at most %.0f "
                "ms)%s\n",
                toneReads, besideTone, kTargetWorstReadMs, over(besideTone));
    std::printf("slowest of %d reads beside another client's watchdog start running its tools: %.1f ms (target at "
                "most %.0f ms)%s\n",
                toolReads, besideTool, kTargetWorstReadMs, over(besideTool));
    return manyServed ? 0 : 1;
}
