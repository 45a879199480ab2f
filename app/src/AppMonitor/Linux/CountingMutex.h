// A mutex that counts the locks that had to wait for another holder: the
// watcher's GUI-facing locks use it, so tests can show that the GUI thread's
// calls never wait on a check pass (a count, not a time).
#pragma once

#include <atomic>
#include <mutex>

namespace appMonitor {

class CountingMutex {
public:
    void lock() {
        if (mutex_.try_lock()) return;
        waits_.fetch_add(1, std::memory_order_relaxed);
        mutex_.lock();
    }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }
    int waits() const { return waits_.load(std::memory_order_relaxed); }

private:
    std::mutex mutex_;
    std::atomic<int> waits_{0};
};

}  // namespace appMonitor
