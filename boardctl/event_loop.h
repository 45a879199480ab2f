// boardctld's epoll set: the command queue, the clear timer and the stop
// wake-up, each watched for readability.
#pragma once

#include <vector>

namespace boardctl {

class EventLoop {
public:
    // The size hint and the most events taken per wait.
    static constexpr int kCapacity = 10;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    bool valid() const { return epoll_ >= 0; }
    // Readable while a watched descriptor is ready (for a caller's poll).
    int fd() const { return epoll_; }
    // Watches fd for readability. false (errno set) when it cannot.
    bool add(int fd);
    // Waits without time-out for at most kCapacity ready descriptors, in the
    // order reported. Empty when the wait failed (a signal interrupted it).
    std::vector<int> wait();
    void close();

private:
    int epoll_ = -1;
};

}  // namespace boardctl
