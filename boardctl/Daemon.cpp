#include "Daemon.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace boardctl {
namespace {

// What the signal handler touches lives outside the daemon object, so a
// signal that comes while the process is exiting finds it still there.
std::atomic<bool> g_running{false};
std::atomic<bool> g_stopRequested{false};
std::atomic<int> g_wakeFd{-1};

constexpr const char* kFanSettingUpdate = "FANSETTING_UPDATE";

bool isWatchdogWord(const std::string& word) { return word == "WDT_START" || word == "WDT_STOP"; }

}  // namespace

Daemon& Daemon::instance() {
    static Daemon daemon;
    return daemon;
}

Daemon::Daemon() : logger_("boardctld"), board_(manager_), log_(logger_), control_(board_, log_, clearLoop_) {
    control_.setBetweenReads([this] { takeMessages(); });
    // A signal between the test of the running flag and the wait would
    // otherwise go unnoticed until the next timer expiry or command.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ >= 0) loop_.add(wake_);
    g_wakeFd.store(wake_);
    clearStop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (clearStop_ >= 0) clearLoop_.add(clearStop_);
}

Daemon::~Daemon() {
    endClearThread();
    g_wakeFd.store(-1);
    if (wake_ >= 0) ::close(wake_);
    if (clearStop_ >= 0) ::close(clearStop_);
}

void Daemon::clearLoop() {
    // As the loop thread: nothing cancels it, so its board lock wait is one.
    ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    // At real-time priority a release of the board lock goes to the clear
    // before every other waiter, this daemon's loop thread's included; at
    // normal priority a clear can wait for the loop thread's tool call and
    // then for another process's. Its children start at normal priority.
    sched_param first{};
    first.sched_priority = 1;
    if (int err = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &first))
        log_.error(
            "The watchdog's clearing thread runs at normal priority: %s. A clear may wait for two tool calls; "
            "real-time scheduling for boardctld (root, no RestrictRealtime in its unit) puts it first",
            std::strerror(err));
    for (;;) {
        const std::vector<int> ready = clearLoop_.wait();
        if (ready.empty() && errno != EINTR) {
            log_.error("The watchdog's clearing thread ends: its wait failed: %s", std::strerror(errno));
            return;
        }
        for (int fd : ready) {
            if (fd == clearStop_) return;
            control_.handleClearTimer(fd);
        }
    }
}

void Daemon::endClearThread() {
    if (!clearThread_.joinable()) return;
    uint64_t one = 1;
    ssize_t n = ::write(clearStop_, &one, sizeof one);
    (void)n;
    clearThread_.join();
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
}

void Daemon::signalHandler(int signalNumber) {
    if (signalNumber != SIGINT && signalNumber != SIGTERM) return;
    int saved = errno;
    g_stopRequested.store(true);
    g_running.store(false);
    int wake = g_wakeFd.load();
    if (wake >= 0) {
        uint64_t one = 1;
        ssize_t n = ::write(wake, &one, sizeof one);
        (void)n;
    }
    errno = saved;
}

bool Daemon::createMsgQueue() {
    std::string problem;
    if (int err = queue_.open(kQueueName, &problem)) {
        if (!problem.empty()) log_.error("createMsgQueue refuses the queue %s: %s", kQueueName, problem.c_str());
        lastError_ = err;
        return false;
    }
    if (!problem.empty()) log_.error("createMsgQueue replaced the queue %s: %s", kQueueName, problem.c_str());
    if (!loop_.add(queue_.fd())) {
        lastError_ = errno;
        queue_.close();
        return false;
    }
    log_.debug("createMsgQueue qid %d", queue_.fd());
    return true;
}

void Daemon::closeMsgQueue() { queue_.close(); }

bool Daemon::onStart() {
    log_.debug("enter onStart");
    // A stop signal that came before the start is not forgotten.
    setStatus(!g_stopRequested.load());
    if (clearStop_ < 0 || !clearLoop_.valid()) {
        // Without it no clear would come: the daemon does not start.
        log_.error("onStart cannot start the watchdog's clearing thread: %s",
                   clearStop_ < 0 ? "no stop descriptor" : "no loop");
        setStatus(false);
        return false;
    }
    if (!clearThread_.joinable()) {
        // The stop signals are the loop thread's: they wake its wait.
        sigset_t stops, before;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &stops, &before);
        std::string failed;
        try {
            clearThread_ = std::thread(&Daemon::clearLoop, this);
        } catch (const std::system_error& e) {
            // At the thread or memory limit: an exit the unit can report,
            // not std::terminate.
            failed = e.what();
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (!failed.empty()) {
            log_.error("onStart cannot start the watchdog's clearing thread: %s", failed.c_str());
            setStatus(false);
            return false;
        }
    }
    control_.startUp();
    runWaitingWords();  // taken off the queue during the start's fan read
    return true;
}

void Daemon::pollFdEvents() {
    for (int fd : loop_.wait()) {
        if (fd == queue_.fd()) {
            runWaitingWords();
        } else if (fd == wake_) {
            uint64_t count = 0;
            ssize_t n = ::read(wake_, &count, sizeof count);
            (void)n;
        }
    }
}

void Daemon::processMessage(const std::string& text) { control_.processMessage(text); }

void Daemon::takeMessages() {
    while (auto text = queue_.receive()) {
        log_.debug("MessageQueue receive %s", printable(*text).c_str());
        if (*text == kFanSettingUpdate) {
            fanReadDue_ = true;
            continue;
        }
        // Each reads the stored settings when it runs: a watchdog word
        // waiting gives way to the latest in its place.
        auto waiting =
            isWatchdogWord(*text) ? std::find_if(words_.begin(), words_.end(), isWatchdogWord) : words_.end();
        if (waiting != words_.end())
            *waiting = std::move(*text);
        else
            words_.push_back(std::move(*text));
    }
}

void Daemon::runWaitingWords() {
    for (takeMessages();; takeMessages()) {
        // The read goes before a resume, which restores what it read; the
        // resume then runs next, whatever notices came during the read.
        if (fanReadDue_ && (words_.empty() || words_.front() == "RESUME")) {
            fanReadDue_ = false;
            const bool resumeNext = !words_.empty();
            processMessage(kFanSettingUpdate);
            if (resumeNext) {
                words_.pop_front();
                processMessage("RESUME");
            }
        } else if (!words_.empty()) {
            const std::string word = std::move(words_.front());
            words_.pop_front();
            processMessage(word);
        } else {
            return;
        }
    }
}

void Daemon::onStop() {
    log_.debug("enter onStop");
    control_.shutDown();
    endClearThread();
    closeMsgQueue();
    loop_.close();
    setStatus(false);
}

}  // namespace boardctl
