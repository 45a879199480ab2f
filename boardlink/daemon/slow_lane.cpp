#include "slow_lane.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "platform/sleep_cut.h"

namespace boardlink::daemon {

UserBudget::UserBudget(std::chrono::milliseconds perWindow, Clock::duration window, size_t jobsPerWindow)
    : perWindow_(perWindow), window_(window), jobsPerWindow_(jobsPerWindow) {}

bool UserBudget::charge(uid_t user, uint32_t milliseconds, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Uses that left the window are forgotten, and users without any.
    for (auto it = uses_.begin(); it != uses_.end();) {
        auto& uses = it->second;
        while (!uses.empty() && now - uses.front().at >= window_) uses.pop_front();
        it = uses.empty() ? uses_.erase(it) : std::next(it);
    }
    std::deque<Use>& uses = uses_[user];
    const uint64_t spent = std::accumulate(uses.begin(), uses.end(), uint64_t{0},
                                           [](uint64_t sum, const Use& u) { return sum + u.milliseconds; });
    const auto jobs = static_cast<size_t>(std::count_if(uses.begin(), uses.end(), [](const Use& u) { return u.job; }));
    if (jobs >= jobsPerWindow_ || spent + milliseconds > static_cast<uint64_t>(perWindow_.count())) {
        if (uses.empty()) uses_.erase(user);
        return false;
    }
    uses.push_back({now, milliseconds});
    return true;
}

void UserBudget::settle(uid_t user, Clock::time_point chargedAt, uint32_t charged, uint32_t milliseconds,
                        Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = uses_.find(user);
    if (it != uses_.end()) {
        for (Use& u : it->second) {
            if (!u.job || u.at != chargedAt || u.milliseconds != charged) continue;
            u.milliseconds = milliseconds;
            return;
        }
    }
    // The charge left the window while the job ran: what it took still counts.
    if (milliseconds > 0) uses_[user].push_back({now, milliseconds, false});
}

SlowLane::SlowLane(Limits limits) : limits_(limits) {
    // The signals that end the daemon go to its loop, not to a job.
    sigset_t stop, previous;
    sigemptyset(&stop);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, s);
    // Kept blocked on the lane's thread: its waits can be cut at a stop.
    platform::addSleepCutSignal(&stop);
    pthread_sigmask(SIG_BLOCK, &stop, &previous);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SlowLane::~SlowLane() { finish(); }

bool SlowLane::submit(Owner owner, uid_t user, uint32_t milliseconds, Job job, Clock::time_point now, Tell notRun) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finishing_) return false;
    if (limits_.uncountedFree && milliseconds == 0) {
        waiting_.push_back({owner, user, milliseconds, now, std::move(job), std::move(notRun)});
        changed_.notify_all();
        return true;
    }
    // On a lane whose waiting jobs can go stale (the tool lane), the running
    // job past its count is presumed hung (a tool to its own limit): what
    // would wait behind it is refused now, not answered after its client
    // stopped waiting. A tone or refresh runs a little past its exact count
    // as a rule, so the other lanes keep taking jobs then.
    if (limits_.staleMilliseconds > 0 && running_ && runningMilliseconds_ > 0 &&
        now - runningSince_ > std::chrono::milliseconds(runningMilliseconds_))
        return false;
    const bool waits = running_ || !waiting_.empty();
    // A job queued on an idle lane runs at once, whether or not the thread
    // took it yet: it does not count as waiting.
    // Free jobs are not counted among them.
    size_t queued = static_cast<size_t>(std::count_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
        return w.milliseconds > 0 || !limits_.uncountedFree;
    }));
    uint64_t queuedMilliseconds = waitingMilliseconds_;
    if (!running_ && !waiting_.empty() && (waiting_.front().milliseconds > 0 || !limits_.uncountedFree)) {
        --queued;
        queuedMilliseconds -= waiting_.front().milliseconds;
    }
    if (waits && (queued >= limits_.waitingJobs || queuedMilliseconds + milliseconds > limits_.waitingMilliseconds))
        return false;
    if (limits_.placesPerUser > 0 && placesOf(user) >= limits_.placesPerUser) return false;
    if (limits_.budget && !limits_.budget->charge(user, milliseconds, now)) return false;
    waiting_.push_back({owner, user, milliseconds, now, std::move(job), std::move(notRun)});
    waitingMilliseconds_ += milliseconds;
    changed_.notify_all();
    return true;
}

bool SlowLane::drop(Owner owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->owner.pid != owner.pid || it->owner.serial != owner.serial) continue;
        waitingMilliseconds_ -= it->milliseconds;
        waiting_.erase(it);
        return true;
    }
    return false;
}

std::vector<SlowLane::Owner> SlowLane::stop() {
    std::vector<Owner> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
    for (const Waiting& w : waiting_) dropped.push_back(w.owner);
    waiting_.clear();
    waitingMilliseconds_ = 0;
    if (running_ && thread_.joinable()) platform::cutSleeps(thread_.native_handle());
    changed_.notify_all();
    return dropped;
}

size_t SlowLane::placesOf(uid_t user) const {
    // Free jobs take no place.
    const bool free = limits_.uncountedFree;
    size_t n = running_ && runningUser_ == user && (runningMilliseconds_ > 0 || !free) ? 1 : 0;
    for (const Waiting& w : waiting_) n += w.user == user && (w.milliseconds > 0 || !free);
    return n;
}

bool SlowLane::ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ || !thread_.joinable();
}

std::vector<SlowLane::Owner> SlowLane::finish() {
    std::vector<Owner> dropped = stop();
    if (thread_.joinable()) thread_.join();
    return dropped;
}

void SlowLane::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return finishing_ || !waiting_.empty(); });
        if (waiting_.empty()) {  // finishing
            ended_ = true;
            return;
        }
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        waitingMilliseconds_ -= next.milliseconds;
        // Fair between users: this user's other jobs go behind the others'.
        std::stable_partition(waiting_.begin(), waiting_.end(),
                              [&](const Waiting& w) { return w.user != next.user; });
        const auto started = Clock::now();
        const bool counted = next.milliseconds > 0 || !limits_.uncountedFree;
        // A job that counts 0 goes stale too: one that runs a tool (a
        // capability question) would otherwise hang to the tool's limit
        // after its client stopped waiting, and hold the jobs behind it.
        if (limits_.staleMilliseconds > 0 &&
            started - next.charged > std::chrono::milliseconds(limits_.staleMilliseconds)) {
            // Waited too long (a job before it overran its count):
            // answered not run, and its user charged nothing for it.
            lock.unlock();
            if (counted && limits_.settle && limits_.budget)
                limits_.budget->settle(next.user, next.charged, next.milliseconds, 0, started);
            if (next.notRun) next.notRun();
            lock.lock();
            continue;
        }
        running_ = true;
        runningUser_ = next.user;
        runningMilliseconds_ = next.milliseconds;
        runningSince_ = started;
        lock.unlock();
        Tell tell = next.job();
        if (counted && limits_.settle && limits_.budget) {
            // Before the client is told: its next request finds its time as it is.
            const auto ended = Clock::now();
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count();
            limits_.budget->settle(next.user, next.charged, next.milliseconds,
                                   static_cast<uint32_t>(std::min<int64_t>(took, UINT32_MAX)), ended);
        }
        lock.lock();
        running_ = false;
        if (tell) {
            lock.unlock();
            tell();
            lock.lock();
        }
    }
}

}  // namespace boardlink::daemon
