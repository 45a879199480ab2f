#include "mq_transport.h"

#include <fcntl.h>
#include <mqueue.h>

#include <cerrno>
#include <vector>

#include "boardlink/protocol.h"
#include "platform/host.h"

namespace boardlink::client {
namespace {

bool timedSend(int queue, const std::string& text, const timespec& deadline) {
    int rc;
    do {
        rc = ::mq_timedsend(queue, text.data(), text.size(), 0, &deadline);
    } while (rc != 0 && errno == EINTR);  // a signal takes nothing away
    return rc == 0;
}

bool timedReceive(int queue, std::string* text, const timespec& deadline) {
    mq_attr attr{};
    if (::mq_getattr(queue, &attr) != 0) return false;
    std::vector<char> buffer(static_cast<size_t>(attr.mq_msgsize) + 1, '\0');
    ssize_t n;
    do {
        n = ::mq_timedreceive(queue, buffer.data(), static_cast<size_t>(attr.mq_msgsize), nullptr, &deadline);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    text->assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

// Empties a queue this process reads: a deadline in the past takes what is
// there and does not wait.
void drain(int queue) {
    const timespec past{0, 0};
    std::string dropped;
    while (queue >= 0 && timedReceive(queue, &dropped, past)) {
    }
}

}  // namespace

MqTransport::MqTransport(long pid)
    : requestName_(platform::ipcName(protocol::requestQueueName(pid))),
      replyName_(platform::ipcName(protocol::replyQueueName(pid))) {}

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
    request_ = ::mq_open(requestName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600, nullptr);
    if (request_ < 0) return errno;
    return 0;
}

bool MqTransport::postRegistration(const std::string& text, const timespec& deadline) {
    const std::string name = platform::ipcName(protocol::kRegistrationQueue);
    int queue = ::mq_open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (queue < 0) return false;
    bool sent = timedSend(queue, text, deadline);
    int err = errno;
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

bool MqTransport::receiveReply(std::string* text, const timespec& deadline) {
    if (reply_ < 0) {
        errno = EBADF;
        return false;
    }
    return timedReceive(reply_, text, deadline);
}

void MqTransport::discardReplies() { drain(reply_); }

void MqTransport::takeBackRequests() { drain(request_); }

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
