// The registered clients: per process one request queue descriptor (watched
// for requests), its reply queue kept open for the replies, and one process
// descriptor (readable when the process ends).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace boardlink::daemon {

// A client's reply queue, write-only, non-blocking: the very queue whose
// owner and mode were checked at registration, so a queue put in its place
// under the same name later never gets a reply. Shared with a sensor
// reading of the client that runs off the loop and posts its own answer:
// closed when the last of them lets go, so the reading never posts on a
// descriptor number given to another queue since.
struct ReplyQueue {
    ReplyQueue(int fd, size_t msgSize, std::string name) : fd(fd), msgSize(msgSize), name(std::move(name)) {}
    ~ReplyQueue();
    ReplyQueue(const ReplyQueue&) = delete;
    ReplyQueue& operator=(const ReplyQueue&) = delete;

    const int fd;
    const size_t msgSize;  // fixed when the queue is made
    const std::string name;
    // The client's reading off the loop: kIdle, kReading, or kReadingPaused
    // once the loop found another request of the client meanwhile and
    // stopped reading its queue (started again when the reading ends).
    enum { kIdle, kReading, kReadingPaused };
    std::atomic<int> reading{kIdle};
    // The client was let go: a reading that ends posts nothing.
    std::atomic<bool> letGo{false};
};

struct Client {
    int pid = 0;
    uid_t owner = 0;     // the process's user: the owner its queues must have
    int requestFd = -1;  // its request queue, read-only, non-blocking
    int processFd = -1;  // pidfd of the process
    std::shared_ptr<ReplyQueue> reply;
    ino_t requestIno = 0;  // the queues as they were checked, so only
    ino_t replyIno = 0;    // these are removed when the process ends
    size_t requestMsgSize = 0;  // fixed when the queue is made
    // Tells this registration apart from a later one of the same pid, so a
    // slow request's answer never reaches a client that registered anew.
    uint64_t serial = 0;
    // Its queue is not read: a slow request of its own runs or waits (until
    // that is answered, so its requests stay in order).
    bool paused = false;
};

class ClientTable {
public:
    const Client* byPid(int pid) const;
    const Client* byRequestFd(int fd) const;
    const Client* byProcessFd(int fd) const;
    Client* byPid(int pid);
    // Enters the client; the caller has taken out any earlier entry.
    void add(const Client& client);
    // Takes the client out (its descriptors are the caller's to close).
    std::optional<Client> take(int pid);
    size_t size() const { return clients_.size(); }
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const auto& [pid, c] : clients_) fn(c);
    }

private:
    std::unordered_map<int, Client> clients_;  // by pid
    std::unordered_map<int, int> pidOfFd_;     // both descriptors to pid
};

}  // namespace boardlink::daemon
