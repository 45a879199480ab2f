#include "virtual_timers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace emu {
namespace {

constexpr long long kNsPerSecond = 1000000000LL;
// Without a watch on the clock file (no inotify) the clock is looked at this
// often while a timer is armed.
constexpr long long kClockPollNs = 2000000LL;
// The longest sleep between two looks: the machine's own realtime clock may
// be stepped, which no file change tells.
constexpr long long kLongestSleepNs = kNsPerSecond;
constexpr uint32_t kClockChanges = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

long long toNs(const timespec& t) { return static_cast<long long>(t.tv_sec) * kNsPerSecond + t.tv_nsec; }
timespec fromNs(long long ns) {
    timespec t{};
    if (ns <= 0) return t;
    t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return t;
}
bool validTime(const timespec& t) { return t.tv_sec >= 0 && t.tv_nsec >= 0 && t.tv_nsec < kNsPerSecond; }

struct Timer {
    clockid_t clock = CLOCK_REALTIME;
    bool armed = false;
    long long deadlineNs = 0;  // board clock
    long long intervalNs = 0;
};

}  // namespace

struct VirtualTimers::Impl {
    explicit Impl(BoardClock c) : clock(std::move(c)) {}

    long long boardNow(clockid_t id) const { return toNs(clock.now(id)); }

    // Drops expiries that were counted but not read yet.
    static void drain(int fd) {
        pollfd p{fd, POLLIN, 0};
        uint64_t count = 0;
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
            ssize_t n = ::read(fd, &count, sizeof count);
            (void)n;
        }
    }

    // Adds the expiries that are due and answers how long the watcher may
    // sleep (on the machine's clock) before the next one; -1: no deadline
    // can come without a change of the clock file. The mutex is held.
    long long fireDue() {
        looks.fetch_add(1, std::memory_order_relaxed);
        long long sleepNs = -1;
        const bool standing = clock.fixed();
        for (auto& [fd, t] : timers) {
            if (!t.armed) continue;
            long long now = boardNow(t.clock);
            if (now >= t.deadlineNs) {
                uint64_t ticks = 1;
                if (t.intervalNs > 0) {
                    ticks += static_cast<uint64_t>((now - t.deadlineNs) / t.intervalNs);
                    t.deadlineNs += static_cast<long long>(ticks) * t.intervalNs;
                } else {
                    t.armed = false;
                }
                ssize_t n = ::write(fd, &ticks, sizeof ticks);
                (void)n;
            }
            if (!t.armed || standing) continue;
            long long left = t.deadlineNs - now;
            sleepNs = sleepNs < 0 ? left : std::min(sleepNs, left);
        }
        return sleepNs;
    }

    bool anyArmed() const {
        for (const auto& entry : timers)
            if (entry.second.armed) return true;
        return false;
    }

    // (Re)places the watch on the clock file; false: the file cannot be
    // watched and the clock is polled instead.
    bool watchClockFile() {
        if (changes < 0) return false;
        watchId = ::inotify_add_watch(changes, clock.file.c_str(), kClockChanges);
        return watchId >= 0;
    }

    // Reads the queued change events; a deleted or replaced file is watched again.
    void takeChanges() {
        alignas(inotify_event) char buf[4096];
        bool lost = false;
        for (;;) {
            ssize_t n = ::read(changes, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW)) lost = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        if (lost) {
            if (watchId >= 0) ::inotify_rm_watch(changes, watchId);
            watching = watchClockFile();
        }
    }

    void watch() {
        for (;;) {
            // Changes are taken before the clock is read: one that comes
            // after the reading stays queued and ends the next sleep at once.
            if (changes >= 0) takeChanges();
            long long sleepNs = -1;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (anyArmed()) sleepNs = fireDue();
                if (anyArmed()) {
                    long long longest = watching ? kLongestSleepNs : kClockPollNs;
                    sleepNs = sleepNs < 0 ? longest : std::min(sleepNs, longest);
                } else if (wakeFd < 0) {
                    sleepNs = kClockPollNs;  // nothing would end the sleep when a timer is set
                }
            }
            pollfd fds[2] = {{wakeFd, POLLIN, 0}, {changes, POLLIN, 0}};
            timespec timeout = fromNs(std::max(sleepNs, 0LL));
            if (::ppoll(fds, changes >= 0 ? 2 : 1, sleepNs < 0 ? nullptr : &timeout, nullptr) > 0 &&
                (fds[0].revents & POLLIN)) {
                char drained[64];
                ssize_t r = ::read(wakeFd, drained, sizeof drained);
                (void)r;
            }
        }
    }

    void startWatcher() {
        if (watcherStarted) return;
        watcherStarted = true;
        // A pipe, not an eventfd: the program's own timers are eventfds on
        // the emulated board, and tests count those.
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
            wakeFd = ends[0];
            wakeWrite = ends[1];
        }
        changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        watching = watchClockFile();
        std::thread([this] {
            // Named, so a benchmark tells the board's cost from the program's.
            pthread_setname_np(pthread_self(), "emu-timers");
            watch();
        }).detach();
    }

    // Ends the watcher's sleep so it looks at a new setting.
    void wakeWatcher() const {
        if (wakeWrite < 0) return;
        ssize_t n = ::write(wakeWrite, "w", 1);  // a full pipe already wakes it
        (void)n;
    }

    BoardClock clock;
    std::mutex mutex;
    std::map<int, Timer> timers;
    bool watcherStarted = false;
    int wakeFd = -1;     // read end of the wake pipe
    int wakeWrite = -1;  // its write end
    int changes = -1;   // inotify descriptor
    int watchId = -1;
    bool watching = false;  // used by the watcher thread only once it runs
    std::atomic<unsigned long> looks{0};
};

VirtualTimers::VirtualTimers(BoardClock clock) : impl_(new Impl(std::move(clock))) {}

int VirtualTimers::create(clockid_t clock, int flags) {
    if ((clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC && clock != CLOCK_BOOTTIME) ||
        (flags & ~(TFD_NONBLOCK | TFD_CLOEXEC))) {
        errno = EINVAL;
        return -1;
    }
    int efdFlags = (flags & TFD_NONBLOCK ? EFD_NONBLOCK : 0) | (flags & TFD_CLOEXEC ? EFD_CLOEXEC : 0);
    int fd = ::eventfd(0, efdFlags);
    if (fd < 0) return -1;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->timers[fd] = Timer{clock};
    return fd;
}

int VirtualTimers::set(int fd, int flags, const itimerspec* value, itimerspec* old) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->timers.find(fd);
    if (it == impl_->timers.end()) {
        errno = ::fcntl(fd, F_GETFD) < 0 ? EBADF : EINVAL;
        return -1;
    }
    if (!value || !validTime(value->it_value) || !validTime(value->it_interval) ||
        (flags & ~(TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET))) {
        errno = value ? EINVAL : EFAULT;
        return -1;
    }
    Timer& t = it->second;
    long long now = impl_->boardNow(t.clock);
    if (old) {
        old->it_value = t.armed ? fromNs(t.deadlineNs - now) : timespec{};
        if (t.armed && old->it_value.tv_sec == 0 && old->it_value.tv_nsec == 0) old->it_value.tv_nsec = 1;
        old->it_interval = t.armed ? fromNs(t.intervalNs) : timespec{};
    }
    Impl::drain(fd);
    long long valueNs = toNs(value->it_value);
    t.armed = valueNs != 0;
    t.intervalNs = toNs(value->it_interval);
    t.deadlineNs = (flags & TFD_TIMER_ABSTIME) ? valueNs : now + valueNs;
    if (t.armed) {
        impl_->startWatcher();
        impl_->wakeWatcher();
    }
    return 0;
}

void VirtualTimers::forget(int fd) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->timers.erase(fd);
}

unsigned long VirtualTimers::looks() const { return impl_->looks.load(std::memory_order_relaxed); }

}  // namespace emu
