#include "Daemon.h"

#include <fcntl.h>
#include <mqueue.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <vector>

#include "client_check.h"
#include "boardio/firmware_start.h"
#include "platform/host.h"
#include "platform/sleep_cut.h"
#include "request_parser.h"
#include "util/board_log_level.h"

namespace boardlink::daemon {
namespace {

using namespace protocol;

constexpr int kEpollSize = 10;
// Messages taken from one queue per turn of the loop. The queues are
// watched level-triggered, so what is left is reported again on the next
// turn, after the other queues had theirs: nobody who keeps a queue full
// (registrations posted without end, a client's own requests) holds up
// everyone else.
constexpr int kRegistrationsPerTurn = 8;
// A client has one call outstanding at a time: a second receive would
// mostly find its queue empty, two wasted system calls on every request.
constexpr int kRequestsPerTurn = 1;
// What a stop answers at most per queue (a client may keep posting).
constexpr int kDrainAtStop = 64;

// Errors of one source (a client, the registration queue): a few lines per
// interval, the rest counted.
constexpr auto kErrorInterval = std::chrono::seconds(10);
constexpr unsigned kErrorBurst = 8;
constexpr size_t kErrorSources = 256;
constexpr const char* kRegistrationSource = "registration";
std::string clientSource(int pid) { return "client " + std::to_string(pid); }

// Slow requests: per user at most 45 s of each minute of tones (a tone is at
// most kMaxBeepDuration) and 45 s of USB refreshes, and a bounded wait
// behind the running one, so an answer comes well within a client's reply wait.
constexpr auto kBudgetWindow = std::chrono::minutes(1);
// Room for the longest tone (30 s) after a short one, as the buzzer page
// plays them.
constexpr auto kBudgetPerWindow = std::chrono::seconds(45);
constexpr size_t kJobsPerWindow = 60;
SlowLane::Limits slowLimits(UserBudget* budget) { return {20000, 8, budget}; }
// The board requests run off the loop, each user's on a thread of its own,
// so a request waits only for its own user's earlier ones and for the board
// lock (a step, or one firmware-setup tool call, of another's operation),
// never for another user's whole job. A reading or a switch counts 0 (the
// lock a moment). Tool requests (a fan or schedule change or read, a
// capability question that runs the tool, a watchdog start or stop) count
// their bound (kToolJobBound) when queued: a user has one running and one
// waiting at most, so its own answer comes within about 20 s and far within
// a client's 60 s reply wait. Each user is charged the bound at submit,
// settled to the time the job ran less its wait for the firmware
// operations queued before its own, 45 s per minute and at most ten
// requests a second, so no user keeps the tool and the lock busy for long.
// A tool that hangs runs to its limit (30 s): nothing of its user is taken
// behind it once it is past its count, and a tool change that waited past
// 25 s (the counts allow 20 s, the rest is room for tools a little over
// theirs) is answered not run, so even one taken then that hangs too is
// answered within the 60 s. A read runs however long it waited (behind its
// own user's readings, each waiting for the lock): answered late, or after
// its client stopped waiting, it changes nothing, where answered not run it
// failed. The same 25 s bound a change's wait for other users'
// firmware operations (a curve is sixteen tool calls): one not let in by
// then is not run and answered as failed, rather than written after its
// client stopped waiting (reads and questions wait on: their late answer
// changes nothing). The waiting jobs of one user are at most 64 (more than
// its message-queue quota lets it have clients).
constexpr uint32_t kToolWaitingPerUser = kToolJobBound;
constexpr size_t kBoardJobsWaitingPerUser = 64;
constexpr size_t kToolJobsPerWindow = 600;
constexpr uint32_t kToolStaleMilliseconds = 25000;
SlowLane::Limits boardLimits(UserBudget* budget) {
    return {kToolWaitingPerUser, kBoardJobsWaitingPerUser, budget, true, kToolStaleMilliseconds, true};
}
// A sensor reading holds the board lock for one step and waits for nothing
// else: off the loop, since it waits for the lock, which a tool call holds
// up to its 30 s; on a lane of its own, so it never waits behind its own
// user's tool jobs. Users' readings share the lane's threads while they run
// quickly (made and ended per busy spell, 64 users reading every 20 ms had
// 8 517 made in 10 s, and each waited at the lock's gate for the others),
// and a reading held up behind one that waits for the lock gets a thread of
// its own, as the lock's gate takes the daemon's threads in turn (on one
// thread alone a reading waited for a tool call of the daemon's own lanes
// per reading before it: four users reading beside a fan mode read of 2 s a
// call had 20 readings in 30 s, where each tool call let all four through).
constexpr uint32_t kReadingHelpAfter = 2;  // ms; a reading takes well under 1 ms
SlowLane::Limits readingLimits() { return {0, kBoardJobsWaitingPerUser, nullptr, false, 0, true, kReadingHelpAfter}; }

// What the signal handler touches lives outside the daemon object, so a
// signal that comes while the process is exiting finds it still there.
std::atomic<bool> g_running{false};
std::atomic<bool> g_stopRequested{false};
std::atomic<int> g_wakeFd{-1};

// A client's calls beyond the few dozen a second whose info lines are
// written: libboardio counts the lines of this thread instead.
constexpr unsigned kCallsWrittenPerSecond = 40;

// The answer to a request that never ran, or was ended early, because the
// daemon stops.
Json stoppingReply(std::optional<uint32_t> transId) {
    Json error;
    addError(error, "boardlinkd is stopping");
    if (transId) error[key::kTransId] = *transId;
    return error;
}

int openPidFd(int pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// The process behind a pidfd has ended.
bool processEnded(int pidFd) {
    pollfd p{pidFd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

}  // namespace

Daemon& Daemon::instance() {
    static Daemon daemon;
    return daemon;
}

Daemon::Daemon()
    : logger_("boardlinkd"),
      log_(logger_, UTIL::DebugLinesKept()),
      errors_(kErrorInterval, kErrorBurst, kErrorSources),
      callLines_(kCallsWrittenPerSecond),
      context_{manager_, logger_, &errors_, {}, log_.debugKept()},
      toneBudget_(kBudgetPerWindow, kBudgetWindow, kJobsPerWindow),
      refreshBudget_(kBudgetPerWindow, kBudgetWindow, kJobsPerWindow),
      toolBudget_(kBudgetPerWindow, kBudgetWindow, kToolJobsPerWindow),
      tones_(slowLimits(&toneBudget_)),
      refreshes_(slowLimits(&refreshBudget_)),
      board_(boardLimits(&toolBudget_)),
      readings_(readingLimits()),
      registrationName_(platform::ipcName(kRegistrationQueue)) {}

Daemon::~Daemon() {
    // Before the wake descriptor goes: a job that ends writes it.
    tones_.finish();
    refreshes_.finish();
    board_.finish();
    readings_.finish();
    g_wakeFd.store(-1);
    if (registration_ >= 0) ::mq_close(registration_);
    if (epoll_ >= 0) ::close(epoll_);
    if (wake_ >= 0) ::close(wake_);
}

bool Daemon::getStatus() const { return g_running.load(); }
void Daemon::setStatus(bool running) { g_running.store(running); }

void Daemon::installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &Daemon::signalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the pending wait returns early
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void Daemon::signalHandler(int signalNumber) {
    if (signalNumber != SIGHUP && signalNumber != SIGINT && signalNumber != SIGTERM) return;
    int saved = errno;
    g_stopRequested.store(true);
    g_running.store(false);
    // A signal between the test of the running flag and the wait would
    // otherwise go unnoticed until the next message.
    int wake = g_wakeFd.load();
    if (wake >= 0) {
        uint64_t one = 1;
        ssize_t n = ::write(wake, &one, sizeof one);
        (void)n;
    }
    errno = saved;
}

bool Daemon::watch(int fd) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0;
}

int Daemon::onStart() {
    epoll_ = ::epoll_create(kEpollSize);
    if (epoll_ < 0) {
        log_.Error("fail to create epoll instance");
        return 0;
    }
    // The board manager starts outside tools; they get none of the daemon's descriptors.
    ::fcntl(epoll_, F_SETFD, FD_CLOEXEC);
    // The lanes' answers come back through it: without it a finished tone
    // would never be answered and its client's queue stay paused, so the
    // start fails instead (the unit starts the daemon again).
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) {
        log_.Error("fail to create wake descriptor, errno %d", errno);
        return 0;
    }
    if (!watch(wake_)) {
        log_.Error("fail to add poll wake descriptor, errno %d", errno);
        return 0;
    }
    g_wakeFd.store(wake_);

    // Open to every local user: any process may ask to be registered.
    mode_t previous = ::umask(0);
    registration_ = ::mq_open(registrationName_.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666, nullptr);
    struct stat st {};
    if (registration_ >= 0 && ::fstat(registration_, &st) == 0 && st.st_uid != ::geteuid()) {
        // Left by another user, who could read the registrations or fill
        // the queue: made anew. The daemon's own from an earlier run is
        // kept, with the registrations waiting in it.
        log_.Info("MQ_PID owned by uid %u is replaced", static_cast<unsigned>(st.st_uid));
        ::mq_close(registration_);
        ::mq_unlink(registrationName_.c_str());
        registration_ = ::mq_open(registrationName_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC,
                                  0666, nullptr);
    }
    int openError = errno;
    ::umask(previous);
    if (registration_ < 0) {
        log_.Error("fail to create MQ_PID errno %d", openError);
        return 0;
    }
    mq_attr attr{};
    if (::mq_getattr(registration_, &attr) != 0) {
        log_.Error("fail to get pid queue attr");
        return 0;
    }
    registrationMsgSize_ = static_cast<size_t>(attr.mq_msgsize);
    if (!watch(registration_)) {
        log_.Error("fail to add poll MQ_PID, errno %d", errno);
        return 0;
    }
    // Whether the fan mode can be read, learnt before any user is served
    // (registrations wait in the queue meanwhile): panelapp's fan question
    // then keeps this yes, where its own read, a firmware operation, would
    // wait for other users' whole curves. libboardmgr's set-up asks the
    // firmware nothing and takes no board lock, as boardctld's start must
    // wait for neither; the USB switches it no longer asks are learnt here
    // too, so the USB feature question stays one the loop answers at once.
    bool fanControl = false;
    manager_.GetFunctionSupport(5 /* fan control */, &fanControl);
    unsigned int usbSwitches = 0;
    manager_.GetUsbPowerSWSupport(&usbSwitches);
    log_.Info("enter onStart");
    // A stop signal that came before the start is not forgotten.
    setStatus(!g_stopRequested.load());
    return 1;
}

void Daemon::onStop() {
    log_.Info("enter onStop");
    // Nothing waits out what it asked for: the waiting slow requests and
    // every request still queued are answered at once, the running ones are
    // cut short and answered as soon as they have ended, all while
    // "/MQ_PID" is still there (a client that finds it gone gives its call up).
    stopSlowRequests();
    std::vector<int> pids;
    clients_.forEach([&](const Client& c) { pids.push_back(c.pid); });
    for (int pid : pids) refuseWaitingRequests(pid);
    finishSlowRequests();
    g_wakeFd.store(-1);
    // Removed first, so no new registration comes in; what already waits is
    // answered below, not left to a client waiting for a reply that would
    // never come.
    ::mq_unlink(registrationName_.c_str());
    if (registration_ >= 0) {
        refuseWaitingRegistrations();
        ::mq_close(registration_);
    }
    registration_ = -1;
    pids.clear();
    clients_.forEach([&](const Client& c) { pids.push_back(c.pid); });
    for (int pid : pids) {
        refuseWaitingRequests(pid);  // what came in meanwhile
        dropClient(pid, false);
    }
    takeHeldReadings();
    for (const std::string& line : callLines_.flush()) log_.Info("%s", line.c_str());
    if (epoll_ >= 0) ::close(epoll_);
    epoll_ = -1;
    setStatus(false);
}

void Daemon::refuseWaitingRegistrations() {
    std::string text;
    for (int n = 0; n < kDrainAtStop && receiveOne(registration_, registrationMsgSize_, &text); ++n) {
        const int pid = pidFromText(text);
        std::optional<uid_t> owner = pid > 0 ? platform::processOwner(pid) : std::nullopt;
        // Result 0: the client tries again, and finds the next start. Anyone
        // may post a registered client's pid, over the whole stop: as in the
        // loop, it gets one only into an empty reply queue, so repeats never
        // crowd out the answer to its running call.
        if (owner) sendMessageToClient(pid, *owner, registrationReply(kFailure), clients_.byPid(pid) != nullptr);
    }
}

void Daemon::refuseWaitingRequests(int pid) {
    const Client* c = clients_.byPid(pid);
    if (!c) return;
    const int requestFd = c->requestFd;
    const size_t msgSize = c->requestMsgSize;
    const uid_t owner = c->owner;
    std::string text;
    for (int n = 0; n < kDrainAtStop && receiveOne(requestFd, msgSize, &text); ++n) {
        // Never run: the error reply ends the call now, and the client
        // registers again with the next start.
        uint32_t transId = 0;
        try {
            Json request = parse(text);
            if (isDispose(request)) continue;
            if (!replyTransId(request, &transId)) continue;  // it could not tell the answer apart
        } catch (const std::exception&) {
            continue;
        }
        sendMessageToClient(pid, owner, stoppingReply(transId));
    }
}

int Daemon::pollFdEvents() {
    epoll_event events[kEpollSize];
    // Stopping: turns of at most 100 ms, so the lanes' end is seen.
    constexpr int kStopTurnMs = 100;
    int n = ::epoll_wait(epoll_, events, kEpollSize, stopping_ ? kStopTurnMs : -1);
    for (int i = 0; i < n; ++i) {
        // A stop signal: what else waits is answered by the stop, not run.
        if (!stopping_ && !getStatus()) break;
        const int fd = events[i].data.fd;
        if (fd == wake_) {
            uint64_t count = 0;
            ssize_t r = ::read(wake_, &count, sizeof count);
            (void)r;
            answerFinishedSlowRequests();
        } else if (fd == registration_) {
            if (stopping_)
                refuseWaitingRegistrations();
            else
                readPidQueue();
        } else if (const Client* client = clients_.byRequestFd(fd)) {
            if (stopping_)
                refuseWaitingRequests(client->pid);
            else
                serveClient(fd);
        } else if (const Client* c = clients_.byProcessFd(fd)) {
            // The event may be a stale one of a client let go earlier in
            // this batch, whose descriptor number a registration since gave
            // to a living client: only an ended process is let go.
            if (processEnded(c->processFd)) dropClient(c->pid, true);
        }
        // Anything else is a descriptor already let go earlier in this batch.
    }
    return 0;
}

void Daemon::readPidQueue() {
    for (int turn = 0; turn < kRegistrationsPerTurn; ++turn) {
        std::string text;
        if (!receiveOne(registration_, registrationMsgSize_, &text)) {
            if (errno != EAGAIN) throttledError(kRegistrationSource, "fail to read pid queue errno " + std::to_string(errno));
            return;
        }
        log_.Debug("Received pid: %s", text.c_str());
        const int pid = pidFromText(text);
        if (pid <= 0) continue;
        uid_t owner = 0;
        bool ownerKnown = false;
        bool again = false;
        const bool registered = regClientMessage(pid, &owner, &ownerKnown, &again);
        // A process that is gone (or was never there) gets no answer: its
        // reply queue, if any, cannot be checked against an owner. A repeat
        // gets one only when its reply queue is empty: anyone can post a
        // live client's pid, and registration replies piling up there would
        // leave no room for the answer to the client's own call.
        if (ownerKnown)
            sendMessageToClient(pid, owner, registrationReply(registered ? kSuccess : kFailure), again);
    }
}

bool Daemon::regClientMessage(int pid, uid_t* owner, bool* ownerKnown, bool* again) {
    *ownerKnown = false;
    *again = false;
    // The process descriptor first: the owner read next is then the owner of
    // this very process, and the loop learns at once when it ends.
    int processFd = openPidFd(pid);
    if (processFd < 0) {
        throttledError(kRegistrationSource,
                       "fail to watch client process " + std::to_string(pid) + ", errno " + std::to_string(errno));
        return false;
    }
    std::optional<uid_t> uid = platform::processOwner(pid);
    if (!uid || processEnded(processFd)) {
        throttledError(kRegistrationSource, "client process " + std::to_string(pid) + " is gone");
        ::close(processFd);
        return false;
    }
    *owner = *uid;
    *ownerKnown = true;

    const std::string requestName = platform::ipcName(requestQueueName(pid));
    const std::string replyName = platform::ipcName(replyQueueName(pid));
    int request = ::mq_open(requestName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (request < 0) {
        throttledError(kRegistrationSource, "fail to open client to service queue " + requestName + ", errno " +
                                                std::to_string(errno));
        ::close(processFd);
        return false;
    }
    auto refuse = [&](const std::string& name, const std::string& why) {
        throttledError(kRegistrationSource, "client " + std::to_string(pid) + " refused, queue " + name + ": " + why);
        ::mq_close(request);
        ::close(processFd);
        return false;
    };
    struct stat requestStat {};
    mq_attr requestAttr{};
    if (::fstat(request, &requestStat) != 0 || ::mq_getattr(request, &requestAttr) != 0)
        return refuse(requestName, "cannot be examined");
    if (std::string why = clientQueueProblem(requestStat, *owner); !why.empty()) return refuse(requestName, why);

    // Kept open while the client is registered: its replies go to this very
    // queue, checked here once.
    int reply = ::mq_open(replyName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reply < 0) return refuse(replyName, "cannot be opened, errno " + std::to_string(errno));
    struct stat replyStat {};
    mq_attr replyAttr{};
    std::string replyProblem = ::fstat(reply, &replyStat) != 0 || ::mq_getattr(reply, &replyAttr) != 0
                                   ? "cannot be examined"
                                   : clientQueueProblem(replyStat, *owner);
    if (!replyProblem.empty()) {
        ::mq_close(reply);
        return refuse(replyName, replyProblem);
    }

    if (const Client* known = clients_.byPid(pid)) {
        if (!processEnded(known->processFd) && known->owner == *owner && known->requestIno == requestStat.st_ino &&
            known->replyIno == replyStat.st_ino) {
            // The same process on the same queues: nothing to change. Anyone
            // may post this pid, so repeats must not churn descriptors.
            ::mq_close(request);
            ::mq_close(reply);
            ::close(processFd);
            *again = true;
            return true;
        }
        // One entry per process: a registration on other queues replaces it.
        dropClient(pid, processEnded(known->processFd));
    }
    if (!watch(request) || !watch(processFd)) {
        throttledError(kRegistrationSource, "fail to add poll client queue " + requestName + ", errno " +
                                                std::to_string(errno));
        ::mq_close(request);  // closing also ends a watch already made
        ::mq_close(reply);
        ::close(processFd);
        return false;
    }
    Client client;
    client.pid = pid;
    client.owner = *owner;
    client.requestFd = request;
    client.processFd = processFd;
    client.reply = std::make_shared<ReplyQueue>(reply, static_cast<size_t>(replyAttr.mq_msgsize), replyName);
    client.requestIno = requestStat.st_ino;
    client.replyIno = replyStat.st_ino;
    client.requestMsgSize = static_cast<size_t>(requestAttr.mq_msgsize);
    client.serial = ++lastSerial_;
    clients_.add(client);
    log_.Debug("c2s MQNAME %s , fd %d", requestName.c_str(), request);
    return true;
}

void Daemon::serveClient(int requestFd) {
    // A few messages, one answer each; the rest on the next turn. The
    // client may be let go in between (its dispose message).
    for (int turn = 0; turn < kRequestsPerTurn; ++turn) {
        const Client* found = clients_.byRequestFd(requestFd);
        Client* c = found ? clients_.byPid(found->pid) : nullptr;
        if (!c || c->paused || pausedBehindReading(*c)) return;
        const int pid = c->pid;
        const uid_t owner = c->owner;
        const size_t msgSize = c->requestMsgSize;
        // A client that died while its request waited (killed mid-call) is
        // let go now: its requests would run board work nobody waits for,
        // and hold up the living clients behind them.
        if (processEnded(c->processFd)) {
            dropClient(pid, true);
            return;
        }
        std::string text;
        if (!receiveOne(requestFd, msgSize, &text)) {
            if (errno != EAGAIN)
                throttledError(clientSource(pid), "fail to read client to service queue errno " + std::to_string(errno));
            return;
        }
        log_.Debug("Received message from client %d: %s", pid, text.c_str());
        handleClientMessage(pid, owner, text);
    }
}

void Daemon::handleClientMessage(int pid, uid_t owner, const std::string& text) {
    // Nothing a client sends may stop the daemon: the reply is written and
    // posted inside the same guard as the handling.
    try {
        // Parsed once: the dispose test and the answer share it. Text that
        // is not JSON goes the request path and gets the error reply.
        Json request;
        bool parsed = false;
        try {
            request = parse(text);
            parsed = true;
        } catch (const Json::exception&) {
        }
        if (parsed && isDispose(request)) {
            log_.Debug("Close qid_c2s queue successfully.");
            dropClient(pid, false);
            return;
        }
        context_.errorSource = clientSource(pid);
        if (parsed) {
            if (SlowRequest slow = slowRequestOf(request); slow.kind == SlowKind::Reading) {
                if (const Client* c = clients_.byPid(pid)) startReading(*c, request);
                return;
            } else if (slow.kind != SlowKind::None) {
                startSlowRequest(pid, owner, request, slow);
                return;
            }
            std::string heldFor;
            HeldLines held = holdCallLines(pid, owner, &heldFor);
            const Answer answer = AnswerRequest(request, context_);
            sendMessageToClient(pid, owner, answer.reply, false, &answer.text);
            if (held.on()) callLines_.held(heldFor, CallLines::kindOf(request), held.end());
        } else {
            std::string heldFor;
            HeldLines held = holdCallLines(pid, owner, &heldFor);
            sendMessageToClient(pid, owner, ParseRequest(text, context_));
            if (held.on()) callLines_.held(heldFor, "unparsed", held.end());
        }
    } catch (const std::exception& e) {
        throttledError(clientSource(pid), "fail to answer client " + std::to_string(pid) + ": " + e.what());
    } catch (...) {
        throttledError(clientSource(pid), "fail to answer client " + std::to_string(pid) + ": unknown error");
    }
}

bool Daemon::receiveOne(int queue, size_t msgSize, std::string* text) {
    if (buffer_.size() < msgSize + 1) buffer_.resize(msgSize + 1);
    ssize_t n;
    do {
        n = ::mq_receive(queue, buffer_.data(), msgSize, nullptr);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    text->assign(buffer_.data(), static_cast<size_t>(n));
    return true;
}

bool Daemon::sendMessageToClient(int pid, uid_t owner, const Json& reply, bool onlyIntoEmptyQueue,
                                 const std::string* written) {
    const Client* c = clients_.byPid(pid);
    if (!c || c->owner != owner) return sendToUnregistered(pid, owner, reply, onlyIntoEmptyQueue);
    if (onlyIntoEmptyQueue) {
        mq_attr attr{};
        if (::mq_getattr(c->reply->fd, &attr) != 0) {
            throttledError(clientSource(pid), "no reply to client " + std::to_string(pid) + ", queue " +
                                                  c->reply->name + ": attributes cannot be read");
            return false;
        }
        if (attr.mq_curmsgs > 0) return true;  // what waits there already answers it
    }
    return postReply(c->reply->fd, c->reply->msgSize, pid, c->reply->name, reply, written, log_);
}

bool Daemon::sendToUnregistered(int pid, uid_t owner, const Json& reply, bool onlyIntoEmptyQueue) {
    const std::string name = platform::ipcName(replyQueueName(pid));
    int queue = ::mq_open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (queue < 0) {
        throttledError(kRegistrationSource,
                       "fail to open service to client queue " + name + ", errno " + std::to_string(errno));
        return false;
    }
    struct stat st {};
    std::string problem = ::fstat(queue, &st) != 0 ? "cannot be examined" : clientQueueProblem(st, owner);
    mq_attr attr{};
    if (problem.empty() && ::mq_getattr(queue, &attr) != 0) problem = "attributes cannot be read";
    if (!problem.empty()) {
        throttledError(kRegistrationSource,
                       "no reply to client " + std::to_string(pid) + ", queue " + name + ": " + problem);
        ::mq_close(queue);
        return false;
    }
    if (onlyIntoEmptyQueue && attr.mq_curmsgs > 0) {
        ::mq_close(queue);
        return true;  // what waits there already answers it
    }
    bool sent = postReply(queue, static_cast<size_t>(attr.mq_msgsize), pid, name, reply, nullptr, log_);
    ::mq_close(queue);
    return sent;
}

bool Daemon::postReply(int queue, size_t msgSize, int pid, const std::string& name, const Json& reply,
                       const std::string* written, DaemonLog& log) {
    // Bad bytes (a board string that is not UTF-8) are replaced, so there
    // is always a text to send.
    std::string text = written ? *written : dumpReplacing(reply);
    if (text.size() > msgSize) {
        // The client would wait for good on a reply that cannot be posted.
        Json error;
        addError(error, "reply too long for the reply queue");
        uint32_t transId = 0;
        if (replyTransId(reply, &transId)) error[key::kTransId] = transId;
        throttledError(clientSource(pid),
                       "reply to client " + std::to_string(pid) + " of " + std::to_string(text.size()) +
                           " bytes does not fit its queue",
                       log);
        text = dumpReplacing(error);
    }
    bool sent = text.size() <= msgSize && ::mq_send(queue, text.data(), text.size(), 0) == 0;
    if (!sent)
        throttledError(clientSource(pid), "fail to send to client queue " + name + ", errno " + std::to_string(errno),
                       log);
    log.Debug("send message to client %s: %s", name.c_str(), text.c_str());
    return sent;
}

void Daemon::dropClient(int pid, bool processEnded) {
    std::optional<Client> c = clients_.take(pid);
    if (!c) return;
    // Its calls stay counted until their second ends: a process that
    // registers again goes on in the same second.
    // A slow request of its that still waits never runs.
    tones_.drop({pid, c->serial, {}});
    refreshes_.drop({pid, c->serial, {}});
    board_.drop({pid, c->serial, {}});
    readings_.drop({pid, c->serial, {}});
    // A reading that runs posts nothing more; the reply queue is closed when
    // it ends (or here, with the last reference).
    c->reply->letGo = true;
    c->reply.reset();
    ::mq_close(c->requestFd);
    ::close(c->processFd);
    if (!processEnded) return;
    // Counted as a call of its process and user: processes that register
    // and end in a loop write their lines only as calls would.
    std::string heldFor;
    HeldLines held = holdCallLines(pid, c->owner, &heldFor);
    log_.Info("client process %d ended, its queues are removed", pid);
    if (held.on()) callLines_.held(heldFor, "process ended", held.end());
    removeClientQueue(platform::ipcName(requestQueueName(pid)), c->requestIno);
    removeClientQueue(platform::ipcName(replyQueueName(pid)), c->replyIno);
}

void Daemon::removeClientQueue(const std::string& name, ino_t checked) {
    // Only the queue that was checked at registration: a process that took
    // the same pid since may have made its own.
    int queue = ::mq_open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (queue < 0) return;
    struct stat st {};
    bool same = ::fstat(queue, &st) == 0 && st.st_ino == checked;
    ::mq_close(queue);
    if (same) ::mq_unlink(name.c_str());
}

std::string Daemon::countCall(int pid, uid_t owner) {
    takeHeldReadings();
    const auto now = CallLines::Clock::now();
    for (const std::string& line : callLines_.due(now)) log_.Info("%s", line.c_str());
    std::vector<std::string> summaries;
    std::string heldFor = callLines_.starts(clientSource(pid), "user " + std::to_string(owner), now, &summaries);
    for (const std::string& line : summaries) log_.Info("%s", line.c_str());
    return heldFor;
}

HeldLines Daemon::holdCallLines(int pid, uid_t owner, std::string* heldFor) {
    *heldFor = countCall(pid, owner);
    return HeldLines(!heldFor->empty());
}

void Daemon::throttledError(const std::string& source, const std::string& text) { throttledError(source, text, log_); }

void Daemon::throttledError(const std::string& source, const std::string& text, DaemonLog& log) {
    unsigned leftOut = 0;
    std::vector<std::string> notes;
    const bool logged = errors_.admit(source, text, ErrorThrottle::Clock::now(), &leftOut, &notes);
    for (const std::string& note : notes) log.Error("%s", note.c_str());
    if (logged) log.Error("%s", ErrorThrottle::withCount(text, leftOut).c_str());
}

void Daemon::takeHeldReadings() {
    std::vector<HeldCall> held;
    {
        std::lock_guard<std::mutex> lock(finishedMutex_);
        if (heldReadings_.empty()) return;
        held.swap(heldReadings_);
    }
    for (const HeldCall& h : held) callLines_.held(h.heldFor, h.kind, h.lines);
}

void Daemon::setPaused(Client& client, bool paused) {
    epoll_event ev{};
    ev.events = paused ? 0u : static_cast<uint32_t>(EPOLLIN);
    ev.data.fd = client.requestFd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, client.requestFd, &ev) != 0) {
        // Still read: its requests are answered, only maybe out of order.
        throttledError(clientSource(client.pid), "fail to pause client queue, errno " + std::to_string(errno));
        return;
    }
    client.paused = paused;
}

void Daemon::startSlowRequest(int pid, uid_t owner, const Json& request, SlowRequest slow) {
    Client* c = clients_.byPid(pid);
    if (!c) return;
    SlowLane::Owner who{pid, c->serial, {}};
    if (request.contains(key::kTransId)) who.transId = number<uint32_t>(request.at(key::kTransId));
    SlowLane& lane = slow.kind == SlowKind::Tone ? tones_ : slow.kind == SlowKind::UsbRefresh ? refreshes_ : board_;
    // A tone or refresh whose wait a stop cut short did not do what was asked.
    const bool timed = slow.kind == SlowKind::Tone || slow.kind == SlowKind::UsbRefresh;
    // A board request counts as the client's call: counted here,
    // its lines held on its lane's thread, told when answered.
    Finished done{who, owner, {}, {}, {}, {}, 0, false};
    if (!timed) {
        done.heldFor = countCall(pid, owner);
        if (!done.heldFor.empty()) done.kind = CallLines::kindOf(request);
    }
    // Handed to the loop (on the lane's thread) once the lane is free for
    // the client's next one: the loop alone posts and resumes the client.
    auto toLoop = [this](Finished finished) -> SlowLane::Tell {
        return [this, finished = std::move(finished)]() mutable {
            {
                std::lock_guard<std::mutex> lock(finishedMutex_);
                finished_.push_back(std::move(finished));
            }
            uint64_t one = 1;
            ssize_t n = ::write(wake_, &one, sizeof one);
            (void)n;
        };
    };
    const bool change = slow.changesFirmware;
    const auto latestStart = SlowLane::Clock::now() + std::chrono::milliseconds(kToolStaleMilliseconds);
    auto job = [this, request, timed, change, latestStart, toLoop, done]() mutable -> SlowLane::Tell {
        // Its wait for the firmware operations before its own is not charged.
        Tesk_FirmwareWaitReport([](int waiting) { SlowLane::waitingForOthers(waiting != 0); });
        if (change) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(latestStart - SlowLane::Clock::now());
            Tesk_FirmwareStartWithin(static_cast<unsigned>(std::max<int64_t>(left.count(), 1)));
        }
        // The lane's own context: the loop goes on with its own meanwhile.
        HandlerContext context{manager_, logger_, &errors_, clientSource(done.who.pid), log_.debugKept()};
        HeldLines held(!done.heldFor.empty());
        try {
            Answer answer = AnswerRequest(request, context);
            done.reply = std::move(answer.reply);
            done.text = std::move(answer.text);
        } catch (const std::exception& e) {
            addError(done.reply, e.what());
            done.text = dumpReplacing(done.reply);
        }
        done.heldLines = held.end();
        if (change) Tesk_FirmwareStartWithin(0);
        Tesk_FirmwareWaitReport(nullptr);
        if (timed && platform::sleepsCut()) {
            // Ended early by a stop: not what was asked for.
            done.reply = stoppingReply(done.who.transId);
            done.text = dumpReplacing(done.reply);
        }
        return toLoop(std::move(done));
    };
    Finished notRun{who, owner, notRunReply(request), {}, {}, {}, 0, false};
    notRun.text = dumpReplacing(notRun.reply);
    // A read is given no notRun: it never goes stale.
    if (!lane.submit(who, owner, slow.milliseconds, std::move(job), SlowLane::Clock::now(),
                     slow.read ? SlowLane::Tell{} : toLoop(std::move(notRun)))) {
        // Told as what it is: the client's result 0, and a line here.
        throttledError(clientSource(pid), "request of client " + std::to_string(pid) + " (user " +
                                              std::to_string(owner) + ") not run: its lane is busy");
        sendMessageToClient(pid, owner, notRunReply(request));
        return;
    }
    setPaused(*c, true);
}

bool Daemon::pausedBehindReading(Client& client) {
    int reading = ReplyQueue::kReading;
    // Ended meanwhile (kIdle): its next request is read now.
    if (!client.reply->reading.compare_exchange_strong(reading, ReplyQueue::kReadingPaused))
        return reading == ReplyQueue::kReadingPaused;
    // Its thread now tells the loop when the reading ends.
    setPaused(client, true);
    return true;
}

void Daemon::startReading(const Client& client, const Json& request) {
    const SlowLane::Owner who{client.pid, client.serial,
                              request.contains(key::kTransId)
                                  ? std::optional<uint32_t>(number<uint32_t>(request.at(key::kTransId)))
                                  : std::nullopt};
    const std::string heldFor = countCall(client.pid, client.owner);
    std::string kind = heldFor.empty() ? std::string() : CallLines::kindOf(request);
    std::shared_ptr<ReplyQueue> reply = client.reply;
    auto job = [this, request, who, owner = client.owner, heldFor, kind, reply]() -> SlowLane::Tell {
        HandlerContext context{manager_, logger_, &errors_, clientSource(who.pid), log_.debugKept()};
        HeldLines held(!heldFor.empty());
        Json answer;
        std::string text;
        try {
            Answer a = AnswerRequest(request, context);
            answer = std::move(a.reply);
            text = std::move(a.text);
        } catch (const std::exception& e) {
            addError(answer, e.what());
            text = dumpReplacing(answer);
        }
        const unsigned heldLines = held.end();
        // Posted here, once the lane takes the client's next reading.
        return [this, who, owner, heldFor, kind, heldLines, reply, answer = std::move(answer),
                text = std::move(text)]() mutable {
            DaemonLog log(logger_, log_.debugKept());  // the loop's is the loop's alone
            if (!reply->letGo) postReply(reply->fd, reply->msgSize, who.pid, reply->name, answer, &text, log);
            // Ended once posted: a request the loop read before this, also
            // one the client sent on this answer, paused its queue and is
            // answered after it, so its requests' answers stay in order.
            const bool paused = reply->reading.exchange(ReplyQueue::kIdle) == ReplyQueue::kReadingPaused;
            if (!paused && heldFor.empty()) return;
            {
                std::lock_guard<std::mutex> lock(finishedMutex_);
                if (!heldFor.empty()) heldReadings_.push_back({heldFor, kind, heldLines});
                // Its queue is read again once the loop hears of it.
                if (paused) finished_.push_back({who, owner, {}, {}, {}, {}, 0, true});
            }
            if (paused) {
                uint64_t one = 1;
                ssize_t n = ::write(wake_, &one, sizeof one);
                (void)n;
            }
        };
    };
    reply->reading = ReplyQueue::kReading;
    if (!readings_.submit(who, client.owner, 0, std::move(job), SlowLane::Clock::now())) {
        reply->reading = ReplyQueue::kIdle;
        throttledError(clientSource(who.pid), "request of client " + std::to_string(who.pid) + " (user " +
                                                  std::to_string(client.owner) + ") not run: its lane is busy");
        sendMessageToClient(who.pid, client.owner, notRunReply(request));
    }
}

void Daemon::answerFinishedSlowRequests() {
    std::vector<Finished> finished;
    {
        std::lock_guard<std::mutex> lock(finishedMutex_);
        finished.swap(finished_);
    }
    for (Finished& f : finished) {
        if (!f.heldFor.empty()) callLines_.held(f.heldFor, f.kind, f.heldLines);
        Client* c = clients_.byPid(f.who.pid);
        if (!c || c->serial != f.who.serial) continue;  // let go while it ran: nobody waits
        if (c->paused) setPaused(*c, false);
        if (!f.posted) sendMessageToClient(f.who.pid, f.owner, f.reply, false, &f.text);
    }
}

void Daemon::stopSlowRequests() {
    for (SlowLane* lane : {&tones_, &refreshes_, &board_, &readings_}) {
        for (const SlowLane::Owner& who : lane->stop()) {
            const Client* c = clients_.byPid(who.pid);
            if (!c || c->serial != who.serial || !who.transId) continue;
            sendMessageToClient(who.pid, c->owner, stoppingReply(who.transId));
        }
    }
}

void Daemon::finishSlowRequests() {
    // A tone or refresh ends at once (its wait is cut); a board job after
    // its running step (a tool call runs to its end, the job's further
    // calls do not run). Nobody waits for that meanwhile: the one loop
    // turns on, answering what comes as a stop does.
    stopping_ = true;
    while (!(tones_.ended() && refreshes_.ended() && board_.ended() && readings_.ended())) pollFdEvents();
    for (SlowLane* lane : {&tones_, &refreshes_, &board_, &readings_}) lane->finish();
    answerFinishedSlowRequests();
}

}  // namespace boardlink::daemon
