/*
 * Stores each client once, under its pid, and finds it by descriptor in two steps: descriptor to
 * pid, then pid to client. add and take change both maps together, so an entry and its two
 * descriptors come and go as one.
 */
#include "client_table.h"

#include <mqueue.h>

namespace boardlink::daemon {

ReplyQueue::~ReplyQueue() { ::mq_close(fd); }

const Client* ClientTable::byPid(int pid) const {
    auto it = clients_.find(pid);
    return it == clients_.end() ? nullptr : &it->second;
}

Client* ClientTable::byPid(int pid) {
    auto it = clients_.find(pid);
    return it == clients_.end() ? nullptr : &it->second;
}

const Client* ClientTable::byRequestFd(int fd) const {
    auto it = pidOfFd_.find(fd);
    if (it == pidOfFd_.end()) return nullptr;
    const Client* c = byPid(it->second);
    // The map holds both kinds of descriptor, so a process descriptor passed here finds a client
    // but must still give null.
    return c && c->requestFd == fd ? c : nullptr;
}

const Client* ClientTable::byProcessFd(int fd) const {
    auto it = pidOfFd_.find(fd);
    if (it == pidOfFd_.end()) return nullptr;
    const Client* c = byPid(it->second);
    return c && c->processFd == fd ? c : nullptr;
}

void ClientTable::add(const Client& client) {
    clients_[client.pid] = client;
    pidOfFd_[client.requestFd] = client.pid;
    pidOfFd_[client.processFd] = client.pid;
}

std::optional<Client> ClientTable::take(int pid) {
    auto it = clients_.find(pid);
    if (it == clients_.end()) return std::nullopt;
    // Copied before the erase destroys the entry; the descriptors are still needed below.
    Client c = it->second;
    clients_.erase(it);
    pidOfFd_.erase(c.requestFd);
    pidOfFd_.erase(c.processFd);
    return c;
}

}  // namespace boardlink::daemon
