/*
 * Wraps one epoll descriptor: add() registers descriptors level-triggered, wait() turns the
 * kernel's reports into a plain list of descriptors, and close(), which the destructor also runs,
 * ends the set.
 */
#include "event_loop.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace boardctl {

EventLoop::EventLoop() : epoll_(::epoll_create(kCapacity)) {
    // The board manager starts outside tools; they get no part of the loop.
    if (epoll_ >= 0) ::fcntl(epoll_, F_SETFD, FD_CLOEXEC);
}

EventLoop::~EventLoop() { close(); }

bool EventLoop::add(int fd) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0;
}

std::vector<int> EventLoop::wait() {
    epoll_event events[kCapacity];
    int n = ::epoll_wait(epoll_, events, kCapacity, -1);
    std::vector<int> ready;
    for (int i = 0; i < n; ++i) ready.push_back(events[i].data.fd);
    return ready;
}

void EventLoop::close() {
    if (epoll_ >= 0) ::close(epoll_);
    // The destructor runs close() again; -1 keeps it from closing a number since reused.
    epoll_ = -1;
}

}  // namespace boardctl
