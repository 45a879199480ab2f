#include "Daemon.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace boardctl {

Daemon& Daemon::instance() {
    static Daemon daemon;
    return daemon;
}

Daemon::Daemon() : logger_("boardctld"), board_(manager_), log_(logger_), control_(board_, log_, loop_) {
    // A signal between the test of the running flag and the wait would
    // otherwise go unnoticed until the next timer expiry or command.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ >= 0) loop_.add(wake_);
}

Daemon::~Daemon() {
    if (wake_ >= 0) ::close(wake_);
}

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
    instance().requestStop();
}

void Daemon::requestStop() {
    int saved = errno;
    stopRequested_.store(true);
    running_.store(false);
    if (wake_ >= 0) {
        uint64_t one = 1;
        ssize_t n = ::write(wake_, &one, sizeof one);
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
    if (!loop_.add(queue_.fd())) {
        lastError_ = errno;
        queue_.close();
        return false;
    }
    log_.debug("createMsgQueue qid %d", queue_.fd());
    return true;
}

void Daemon::closeMsgQueue() { queue_.close(); }

void Daemon::onStart() {
    log_.debug("enter onStart");
    // A stop signal that came before the start is not forgotten.
    setStatus(!stopRequested_.load());
    control_.startUp();
}

void Daemon::pollFdEvents() {
    for (int fd : loop_.wait()) {
        if (control_.handleClearTimer(fd)) continue;
        if (fd == queue_.fd()) {
            // One message per step; the loop reports the queue again while
            // more are waiting.
            if (auto text = queue_.receive()) {
                log_.debug("MessageQueue receive %s", text->c_str());
                processMessage(*text);
            }
        } else if (fd == wake_) {
            uint64_t count = 0;
            ssize_t n = ::read(wake_, &count, sizeof count);
            (void)n;
        }
    }
}

void Daemon::processMessage(const std::string& text) { control_.processMessage(text); }

void Daemon::onStop() {
    log_.debug("enter onStop");
    control_.shutDown();
    closeMsgQueue();
    loop_.close();
    setStatus(false);
}

}  // namespace boardctl
