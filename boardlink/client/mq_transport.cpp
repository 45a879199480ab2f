#include "mq_transport.h"

#include <fcntl.h>
#include <mqueue.h>
#include <sys/stat.h>

#include <cerrno>

#include "boardlink/protocol.h"
#include "platform/host.h"
#include "platform/ipc.h"

namespace boardlink::client {
namespace {

// How often a wait for the daemon looks whether it is still there.
constexpr std::chrono::milliseconds kServiceCheck{100};

bool timedSend(int queue, const std::string& text, const timespec& deadline) {
    int rc;
    do {
        rc = ::mq_timedsend(queue, text.data(), text.size(), 0, &deadline);
    } while (rc != 0 && errno == EINTR);  // a signal takes nothing away
    return rc == 0;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The size of a queue's messages, fixed when it was made; 0 when unknown.
size_t messageSize(int queue) {
    mq_attr attr{};
    return ::mq_getattr(queue, &attr) == 0 ? static_cast<size_t>(attr.mq_msgsize) : 0;
}

}  // namespace

MqTransport::MqTransport(long pid)
    : requestName_(platform::ipcName(protocol::requestQueueName(pid))),
      replyName_(platform::ipcName(protocol::replyQueueName(pid))),
      registrationName_(platform::ipcName(protocol::kRegistrationQueue)) {}

MqTransport::~MqTransport() {
    if (request_ >= 0) ::mq_close(request_);
    if (reply_ >= 0) ::mq_close(reply_);
}

int MqTransport::createQueues() {
    // Queues left by an earlier process of this pid would hold its
    // messages; only our own user's can be removed.
    ::mq_unlink(replyName_.c_str());
    ::mq_unlink(requestName_.c_str());
    reply_ = ::mq_open(replyName_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600, nullptr);
    if (reply_ < 0) return errno;
    replyMsgSize_ = messageSize(reply_);
    request_ = ::mq_open(requestName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600, nullptr);
    if (request_ < 0) return errno;
    requestMsgSize_ = messageSize(request_);
    return 0;
}

bool MqTransport::postRegistration(const std::string& text, const timespec& deadline) {
    int queue = ::mq_open(registrationName_.c_str(), O_WRONLY | O_CLOEXEC);
    if (queue < 0) return false;
    bool sent = timedSend(queue, text, deadline);
    int err = errno;
    // The daemon that serves this client is the one behind this very queue.
    struct stat st {};
    if (sent && ::fstat(queue, &st) == 0) service_ = st.st_ino;
    ::mq_close(queue);
    errno = err;
    return sent;
}

bool MqTransport::sendRequest(const std::string& text, const timespec& deadline) {
    if (request_ < 0) {
        errno = EBADF;
        return false;
    }
    return timedSend(request_, text, deadline);
}

bool MqTransport::receive(int queue, size_t msgSize, std::string* text, const timespec& deadline) {
    if (msgSize == 0) {
        errno = EBADF;
        return false;
    }
    if (buffer_.size() < msgSize + 1) buffer_.resize(msgSize + 1);
    ssize_t n;
    do {
        n = ::mq_timedreceive(queue, buffer_.data(), msgSize, nullptr, &deadline);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    text->assign(buffer_.data(), static_cast<size_t>(n));
    return true;
}

bool MqTransport::serviceGone() const {
    int queue = ::mq_open(registrationName_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (queue < 0) return errno == ENOENT;  // removed at the daemon's stop
    struct stat st {};
    // Made anew by a new start: that daemon does not know this client.
    const bool replaced = service_ != 0 && ::fstat(queue, &st) == 0 && st.st_ino != service_;
    ::mq_close(queue);
    return replaced;
}

bool MqTransport::receiveReply(std::string* text, const timespec& deadline) {
    if (reply_ < 0) {
        errno = EBADF;
        return false;
    }
    // Waited for in slices: a daemon that ended without answering (a
    // request posted just as it stopped) ends the wait now rather than at
    // the deadline.
    for (;;) {
        timespec slice = platform::ipcDeadline(kServiceCheck);
        const bool last = !before(slice, deadline);
        if (last) slice = deadline;
        if (receive(reply_, replyMsgSize_, text, slice)) return true;
        if (errno != ETIMEDOUT || last) return false;
        if (serviceGone()) {
            // Whatever it answered before it ended still counts.
            if (receive(reply_, replyMsgSize_, text, timespec{0, 0})) return true;
            errno = ESRCH;
            return false;
        }
    }
}

// Empties a queue this process reads: a deadline in the past takes what is
// there and does not wait.
void MqTransport::drain(int queue, size_t msgSize) {
    std::string dropped;
    while (queue >= 0 && receive(queue, msgSize, &dropped, timespec{0, 0})) {
    }
}

void MqTransport::discardReplies() { drain(reply_, replyMsgSize_); }

void MqTransport::takeBackRequests() { drain(request_, requestMsgSize_); }

void MqTransport::removeQueues() {
    if (reply_ >= 0) {
        ::mq_close(reply_);
        ::mq_unlink(replyName_.c_str());
        reply_ = -1;
    }
    if (request_ >= 0) {
        ::mq_close(request_);
        ::mq_unlink(requestName_.c_str());
        request_ = -1;
    }
}

}  // namespace boardlink::client
