// Test support for the real boardlinkd: an emulated model board, the daemon
// on it as a child process (the test binary runs inside the namespace
// helper, so the child shares its private queues), raw clients that speak
// the protocol on queues of their own, and the daemon's log.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mqueue.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "daemon_child.h"
#include "boardio/boardio.h"
#include "boardlink/protocol.h"
#include "config/log.h"
#include "config/config_store.h"
#include "emu/usb_power.h"
#include "emu_profiles/model_profiles.h"
#include "platform/host.h"
#include "platform/ipc.h"
#include "queue_quota.h"

namespace boardlink::testing {

using protocol::Json;

inline constexpr const char* kLogFile = "/var/log/brivanta/log.txt";
inline constexpr const char* kConfigFile = "/usr/lib/Brivanta/config.xml";
inline constexpr const char* kTag = "boardlinkd";
// KBS-03A: the PC speaker as buzzer, DMI board strings.
inline constexpr int kBuzzerModel = 3;
// KBS-01A: no buzzer.
inline constexpr int kSilentModel = 1;

// Real-time bound for anything the daemon is waited for; a failing test
// waits this long, a passing one only as long as the daemon takes.
inline constexpr auto kPatience = std::chrono::seconds(20);

inline bool eventually(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline std::string queueName(const std::string& name) { return platform::ipcName(name); }

// The daemon's call counts run by seconds, each begun at a call: calls made
// since `began` fell in at most this many (more on a loaded machine).
inline int secondsBegunSince(std::chrono::steady_clock::time_point began) {
    return static_cast<int>(
               std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count()) +
           1;
}

// What the daemon holds open per registered client: its request and reply
// queues and its process descriptor.
inline constexpr int kDescriptorsPerClient = 3;

// The daemon as a child process of the test.
class DaemonProcess {
public:
    // queueBytes: the daemon's RLIMIT_MSGQUEUE when not negative.
    explicit DaemonProcess(const std::string& stderrFile, long queueBytes = -1)
        : pid_(emu::testing::startDaemonChild(BOARDLINKD, stderrFile, [queueBytes] {
              if (queueBytes >= 0) {
                  rlimit limit{static_cast<rlim_t>(queueBytes), static_cast<rlim_t>(queueBytes)};
                  ::setrlimit(RLIMIT_MSGQUEUE, &limit);
              }
              return true;
          })) {}
    ~DaemonProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }
    void signal(int number) const { ::kill(pid_, number); }
    // The exit status once it ended (within the patience), else nullopt.
    std::optional<int> wait() {
        if (status_) return status_;
        eventually([&] {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return true;
        });
        return status_;
    }
    // Its open descriptors (from /proc: the test runs as root).
    int openDescriptors() const {
        int n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++n;
        return n;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A process that only lives (optionally as another user) until the object
// goes, so its pid can be registered.
class LiveProcess {
public:
    explicit LiveProcess(uid_t uid = 0) {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) return;  // a daemon started later must not hold it
        pid_ = ::fork();
        if (pid_ == 0) {
            // Nothing of the test's stays open here (another such process's
            // pipe would never see its end).
            ::close_range(3, static_cast<unsigned>(p[0]) - 1, 0);
            ::close_range(static_cast<unsigned>(p[0]) + 1, ~0u, 0);
            if (uid != 0 && (::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)) ::_exit(126);
            // After the change of user, which clears it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            char c;
            while (::read(p[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(p[0]);
        end_ = p[1];
        // Its user is in force before its pid is handed out.
        eventually([&] { return platform::readProcessOwner(pid_) == uid; });
    }
    ~LiveProcess() { end(); }
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;
    pid_t pid() const { return pid_; }
    // Lets it exit and reaps it: its pid is then no process.
    void end() {
        if (end_ >= 0) ::close(end_);
        end_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int end_ = -1;
};

// A queue as a test wants it: made by the test (root) and then given the
// owner and mode asked for. -1 when not made.
struct QueueWanted {
    bool exists = true;
    uid_t owner = 0;
    mode_t mode = 0600;
};
inline int makeQueue(const std::string& name, const QueueWanted& want) {
    ::mq_unlink(name.c_str());
    if (!want.exists) return -1;
    mq_attr attr{};
    attr.mq_maxmsg = kTestQueueDepth;
    attr.mq_msgsize = 1024;
    int q = ::mq_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, 0600, &attr);
    EXPECT_GE(q, 0) << name << ": " << std::strerror(errno);
    if (q >= 0) {
        EXPECT_EQ(::fchown(q, want.owner, want.owner), 0);
        EXPECT_EQ(::fchmod(q, want.mode), 0);
    }
    return q;
}
inline bool queueExists(const std::string& name) {
    int q = ::mq_open(name.c_str(), O_RDONLY | O_NONBLOCK);
    if (q < 0) return false;
    ::mq_close(q);
    return true;
}
inline uid_t queueOwner(const std::string& name) {
    int q = ::mq_open(name.c_str(), O_RDONLY | O_NONBLOCK);
    struct stat st {};
    if (q < 0 || ::fstat(q, &st) != 0) st.st_uid = static_cast<uid_t>(-1);
    if (q >= 0) ::mq_close(q);
    return st.st_uid;
}

// Raw clients' queues: room for every message of the tests, and little of
// root's queue quota.
inline constexpr long kRawMessageSize = 1024;

// A client that speaks the protocol itself on the queues of process `pid`
// (the test process unless given): JSON texts in, replies out.
class RawClient {
public:
    // Makes both queues (mode as given, for the test's own user) unless
    // told not to.
    explicit RawClient(pid_t pid = ::getpid(), mode_t requestMode = 0600, mode_t replyMode = 0600,
                       bool makeRequest = true, bool makeReply = true, long replyMessageSize = 0)
        : pid_(pid),
          requestName_(queueName(protocol::requestQueueName(pid))),
          replyName_(queueName(protocol::replyQueueName(pid))) {
        ::mq_unlink(requestName_.c_str());
        ::mq_unlink(replyName_.c_str());
        mode_t previous = ::umask(0);
        mq_attr attr{};
        attr.mq_maxmsg = kTestQueueDepth;
        attr.mq_msgsize = kRawMessageSize;
        if (makeReply) {
            mq_attr reply = attr;
            if (replyMessageSize > 0) reply.mq_msgsize = replyMessageSize;
            reply_ = ::mq_open(replyName_.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK, replyMode, &reply);
            EXPECT_GE(reply_, 0) << replyName_ << ": " << std::strerror(errno);
        }
        if (makeRequest) {
            request_ = ::mq_open(requestName_.c_str(), O_RDWR | O_CREAT | O_NONBLOCK, requestMode, &attr);
            EXPECT_GE(request_, 0) << requestName_ << ": " << std::strerror(errno);
        }
        ::umask(previous);
    }
    ~RawClient() {
        if (request_ >= 0) ::mq_close(request_);
        if (reply_ >= 0) ::mq_close(reply_);
        ::mq_unlink(requestName_.c_str());
        ::mq_unlink(replyName_.c_str());
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    pid_t pid() const { return pid_; }
    int requestFd() const { return request_; }
    int replyFd() const { return reply_; }
    const std::string& requestName() const { return requestName_; }
    const std::string& replyName() const { return replyName_; }

    // Posts a registration text on "/MQ_PID" (waiting while it is full).
    void registerText(const std::string& text) const {
        mqd_t q = ::mq_open(queueName(protocol::kRegistrationQueue).c_str(), O_WRONLY);
        ASSERT_NE(q, static_cast<mqd_t>(-1)) << "no registration queue: " << std::strerror(errno);
        ASSERT_EQ(::mq_send(q, text.data(), text.size(), 0), 0) << std::strerror(errno);
        ::mq_close(q);
    }
    // Registers and returns the reply's result (nullopt: no reply).
    std::optional<int> registerSelf() {
        registerText(std::to_string(pid_));
        auto reply = nextReply();
        if (!reply) return std::nullopt;
        int result = -100;
        if (!protocol::isRegistrationReply(protocol::parse(*reply)) ||
            !protocol::replyResult(protocol::parse(*reply), &result))
            ADD_FAILURE() << "not a registration reply: " << *reply;
        return result;
    }
    void send(const std::string& text) const {
        ASSERT_EQ(::mq_send(request_, text.data(), text.size(), 0), 0) << std::strerror(errno);
    }
    // The next reply, waiting up to the patience.
    std::optional<std::string> nextReply() const {
        std::optional<std::string> out;
        eventually([&] {
            char buffer[8193];
            ssize_t n = ::mq_receive(reply_, buffer, sizeof buffer - 1, nullptr);
            if (n < 0) return false;
            out = std::string(buffer, static_cast<size_t>(n));
            return true;
        });
        return out;
    }
    // A request and its reply text ("" when none came).
    std::string ask(const std::string& text) {
        send(text);
        return nextReply().value_or("");
    }
    // Messages waiting on a queue (the daemon's replies not yet read, or
    // requests it did not take).
    static long waiting(int queue) {
        mq_attr attr{};
        return ::mq_getattr(queue, &attr) == 0 ? attr.mq_curmsgs : -1;
    }

private:
    pid_t pid_;
    std::string requestName_;
    std::string replyName_;
    int request_ = -1;
    int reply_ = -1;
};

// A client on the queues of a live process of `uid` (the queues made by the
// test and given to that user, as its own program would make them).
struct UserClient {
    explicit UserClient(uid_t uid) : process(uid), client(process.pid()) {
        EXPECT_EQ(::fchown(client.requestFd(), uid, uid), 0);
        EXPECT_EQ(::fchown(client.replyFd(), uid, uid), 0);
    }
    LiveProcess process;
    RawClient client;
};

// A reply's result (-100 when it has none).
inline int resultOf(const Json& reply) {
    return reply.is_object() && reply.contains("param") ? reply.at("param").value("result", -100) : -100;
}

inline std::string temperatureRequest(int transId) {
    return R"({"msgtype":"request","param":{"func":"temperature","method":"get","type":"cpu"},"trans_id":)" +
           std::to_string(transId) + R"(,"type":"boardinfo"})";
}

// The board's USB power switches (models with embedded-controller switches
// 0..3): a switch's file, and their states, bit n for switch n.
inline std::string usbSwitchFile(int nr) {
    return std::string(emu::kUsbPowerDir) + "/usb_power_switch" + std::to_string(nr);
}
inline unsigned usbSwitches(const emu::Board& board) {
    unsigned byte = 0;
    for (int nr = 0; nr < 4; ++nr) byte |= (board.readFile(usbSwitchFile(nr)).value_or("") == "1\n" ? 1u : 0u) << nr;
    return byte;
}

// An emulated model board with debug logging and the daemon on it.
class DaemonTest : public ::testing::Test {
protected:
    virtual int model() const { return kBuzzerModel; }

    void SetUp() override {
        useSmallQueues();
        scoped_ = std::make_unique<emu::testing::ScopedBoard>(emu_models::profileName(model()));
        ::UninitTeskIoLib();
        boardio::ResetLoggerForTesting();
        boardio::ResetConfigPathsForTesting();
        // Tones run on the board's clock: no test waits them out.
        board().setVirtualSleep(true);
        board().writeFile(kConfigFile,
                          "<?xml version=\"1.0\"?>\n<Config>\n<MinLogLevel>DEBUG</MinLogLevel>\n</Config>\n");
        ::mq_unlink(registrationQueue().c_str());
    }
    void TearDown() override {
        daemon_.reset();
        ::UninitTeskIoLib();
        boardio::ResetLoggerForTesting();
        boardio::ResetConfigPathsForTesting();
        ::mq_unlink(registrationQueue().c_str());
        scoped_.reset();
    }

    const emu::Board& board() const { return scoped_->board(); }
    // Client processes of other users read the board tree (they write
    // nothing there): the board and the run's folder around it are opened.
    void openBoardToOtherUsers() const {
        const std::filesystem::path root(board().root());
        ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(root.parent_path().c_str(), 0711), 0);
    }
    static std::string registrationQueue() { return queueName(protocol::kRegistrationQueue); }

    DaemonProcess& startDaemon() {
        const int starts = count("enter onStart");
        daemon_ = std::make_unique<DaemonProcess>(board().stateDir() + "/boardlinkd.stderr");
        EXPECT_TRUE(eventually([&] { return count("enter onStart") > starts; })) << "boardlinkd did not start";
        return *daemon_;
    }
    DaemonProcess& daemon() { return *daemon_; }
    std::optional<int> stopDaemon(int signal = SIGTERM) {
        daemon_->signal(signal);
        return daemon_->wait();
    }

    // --- its log
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        const std::string head = std::string("[") + kTag + "] : ";
        std::istringstream in(board().readFile(kLogFile).value_or(""));
        for (std::string line; std::getline(in, line);) {
            size_t p = line.find(head);
            if (p != std::string::npos) out.push_back(line.substr(p + head.size()));
        }
        return out;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& m : messages()) n += m == text;
        return n;
    }
    int countPrefix(const std::string& prefix) const {
        int n = 0;
        for (const auto& m : messages()) n += m.rfind(prefix, 0) == 0;
        return n;
    }
    // Lines of the whole log (every tag) that end with `text`.
    int linesEndingWith(const std::string& text) const {
        std::istringstream in(board().readFile(kLogFile).value_or(""));
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
        return n;
    }

private:
    std::unique_ptr<emu::testing::ScopedBoard> scoped_;
    std::unique_ptr<DaemonProcess> daemon_;
};

}  // namespace boardlink::testing
