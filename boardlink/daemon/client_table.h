// The registered clients: per process one request queue descriptor (watched
// for requests) and one process descriptor (readable when the process ends).
#pragma once

#include <sys/types.h>

#include <optional>
#include <unordered_map>

namespace boardlink::daemon {

struct Client {
    int pid = 0;
    uid_t owner = 0;       // the process's user: the owner its queues must have
    int requestFd = -1;    // its request queue, read-only, non-blocking
    int processFd = -1;    // pidfd of the process
    ino_t requestIno = 0;  // the queues as they were checked, so only
    ino_t replyIno = 0;    // these are removed when the process ends
};

class ClientTable {
public:
    const Client* byPid(int pid) const;
    const Client* byRequestFd(int fd) const;
    const Client* byProcessFd(int fd) const;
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
