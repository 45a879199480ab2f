// boardctld's command queue: a POSIX message queue that outlives the
// daemon, so words posted while it is down wait for its next start.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace boardctl {

inline constexpr const char* kQueueName = "/boardctld";

// Why a queue found on opening must not be trusted: an owner other than root
// or the daemon's own user, or write access for the group or others. Anyone
// who can post WDT_STOP can let the hardware watchdog reset the board.
// Empty when fine.
std::string queueTrustProblem(const struct stat& st, uid_t self);

class CommandQueue {
public:
    CommandQueue() = default;
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // Opens the queue (name through platform::ipcName) read-write and
    // non-blocking, creating it with mode 0600 and the system's default
    // attributes when missing. 0, or the errno of the failing call. A queue
    // that fails the trust check is, for a daemon running as root, removed
    // and made anew, exclusively (0, the reason in *problem); for any other
    // user it is left alone and refused with EPERM (the reason in *problem).
    int open(const std::string& name, std::string* problem = nullptr);
    // The same for a daemon of the given effective user.
    int openAs(const std::string& name, uid_t self, std::string* problem = nullptr);
    int fd() const { return queue_; }
    bool isOpen() const { return queue_ >= 0; }

    // Takes one message off the queue: its text up to the first zero byte or
    // the end of the message. The buffer is sized from the queue's own
    // message size, so every message fits and is taken off. nullopt when
    // nothing was received (empty queue, error, or an empty message).
    std::optional<std::string> receive();

    // Closes the descriptor; the queue itself stays.
    void close();

private:
    int queue_ = -1;
};

}  // namespace boardctl
