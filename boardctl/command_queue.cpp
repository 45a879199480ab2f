#include "command_queue.h"

#include <fcntl.h>
#include <mqueue.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host.h"

namespace boardctl {

namespace {

constexpr int kOpenFlags = O_RDWR | O_NONBLOCK | O_CLOEXEC;

// 0 with the queue kept in *out when it is trusted; else the errno (EPERM
// for a queue that fails the check, its reason in *why) and nothing kept.
int checked(mqd_t q, uid_t self, mqd_t* out, std::string* why) {
    struct stat st {};
    if (::fstat(q, &st) != 0) {
        int err = errno;
        ::mq_close(q);
        return err;
    }
    *why = queueTrustProblem(st, self);
    if (!why->empty()) {
        ::mq_close(q);
        return EPERM;
    }
    *out = q;
    return 0;
}

}  // namespace

std::string queueTrustProblem(const struct stat& st, uid_t self) {
    if (st.st_uid != 0 && st.st_uid != self)
        return "owned by uid " + std::to_string(st.st_uid) + ", not by root or the daemon's user";
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return "writable by the group or other users";
    return {};
}

CommandQueue::~CommandQueue() { close(); }

int CommandQueue::open(const std::string& name, std::string* problem) { return openAs(name, ::geteuid(), problem); }

int CommandQueue::openAs(const std::string& name, uid_t self, std::string* problem) {
    close();
    std::string ipc = platform::ipcName(name);
    mqd_t q = ::mq_open(ipc.c_str(), kOpenFlags | O_CREAT, 0600, nullptr);
    if (q == static_cast<mqd_t>(-1)) return errno;
    std::string why;
    int err = checked(q, self, &queue_, &why);
    if (err != EPERM) return err;
    if (problem) *problem = why;
    if (self != 0) return EPERM;
    // Root may remove what others left there. The new queue is made
    // exclusively: one that appears in between is someone else's again.
    if (::mq_unlink(ipc.c_str()) != 0 && errno != ENOENT) return errno;
    q = ::mq_open(ipc.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600, nullptr);
    if (q == static_cast<mqd_t>(-1)) return errno == EEXIST ? EPERM : errno;
    return checked(q, self, &queue_, &why);
}

std::optional<std::string> CommandQueue::receive() {
    if (queue_ < 0) return std::nullopt;
    mq_attr attr{};
    if (::mq_getattr(queue_, &attr) != 0 || attr.mq_msgsize <= 0) return std::nullopt;
    // One more byte than the largest message, so the text always ends.
    std::vector<char> buffer(static_cast<size_t>(attr.mq_msgsize) + 1, '\0');
    ssize_t n = ::mq_receive(queue_, buffer.data(), static_cast<size_t>(attr.mq_msgsize), nullptr);
    if (n <= 0) return std::nullopt;
    size_t length = ::strnlen(buffer.data(), static_cast<size_t>(n));
    return std::string(buffer.data(), length);
}

void CommandQueue::close() {
    if (queue_ >= 0) ::mq_close(queue_);
    queue_ = -1;
}

}  // namespace boardctl
