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
    std::lock_guard<std::mutex> lock(mutex_);
    startThread();
}

SlowLane::~SlowLane() { finish(); }

void SlowLane::startThread() {
    // The signals that end the daemon go to its loop, not to a job.
    sigset_t stop, previous;
    sigemptyset(&stop);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, s);
    // Kept blocked on the lane's threads: their waits can be cut at a stop.
    platform::addSleepCutSignal(&stop);
    pthread_sigmask(SIG_BLOCK, &stop, &previous);
    threads_.emplace_back([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

const SlowLane::Running* SlowLane::runningBefore(uid_t user) const {
    for (const Running& r : running_)
        if (!limits_.perUser || r.user == user) return &r;
    return nullptr;
}

bool SlowLane::submit(Owner owner, uid_t user, uint32_t milliseconds, Job job, Clock::time_point now, Tell notRun) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finishing_) return false;
    // Threads that ended are past their last step here: joined now, not
    // kept until the lane finishes.
    for (std::thread::id id : ended_) {
        auto it = std::find_if(threads_.begin(), threads_.end(), [&](const std::thread& t) { return t.get_id() == id; });
        it->join();
        threads_.erase(it);
    }
    ended_.clear();
    // On a lane whose waiting jobs can go stale (the board requests), the
    // running job past its count is presumed hung (a tool to its own
    // limit): what would wait behind it is refused now, not answered after
    // its client stopped waiting. A tone or refresh runs a little past its
    // exact count as a rule, so the other lanes keep taking jobs then.
    const Running* before = runningBefore(user);
    if (limits_.staleMilliseconds > 0 && before && before->milliseconds > 0 &&
        now - before->since > std::chrono::milliseconds(before->milliseconds))
        return false;
    // What waits behind the running job (the user's own on a lane per user).
    size_t queued = 0;
    uint64_t queuedMilliseconds = 0;
    const Waiting* first = nullptr;
    for (const Waiting& w : waiting_) {
        if (!mine(w, user)) continue;
        if (!first) first = &w;
        ++queued;
        queuedMilliseconds += w.milliseconds;
    }
    // A job queued while nothing runs before it runs at once, whether or
    // not a thread took it yet: it does not count as waiting.
    if (!before && first) {
        --queued;
        queuedMilliseconds -= first->milliseconds;
    }
    if ((before || first) &&
        (queued >= limits_.waitingJobs || queuedMilliseconds + milliseconds > limits_.waitingMilliseconds))
        return false;
    // A job that counts 0 takes no time of the budget.
    if (limits_.budget && milliseconds > 0 && !limits_.budget->charge(user, milliseconds, now)) return false;
    waiting_.push_back({owner, user, milliseconds, now, std::move(job), std::move(notRun)});
    if (limits_.perUser) {
        // A thread for every user whose next job can run now.
        size_t runnable = running_.size();
        std::vector<uid_t> users;
        for (const Waiting& w : waiting_)
            if (!runningBefore(w.user) && std::find(users.begin(), users.end(), w.user) == users.end())
                users.push_back(w.user);
        runnable += users.size();
        // With a help bound, nothing running is nothing held up: a thread is
        // about to take the job.
        const auto help = std::chrono::milliseconds(limits_.helpAfterMilliseconds);
        if (limits_.helpAfterMilliseconds == 0 ||
            (!running_.empty() &&
             std::all_of(running_.begin(), running_.end(), [&](const Running& r) { return now - r.since > help; })))
            while (live() < runnable) startThread();
    }
    // Woken after the mutex is let go: a woken thread would otherwise wait
    // for it at once (two more system calls a job on one CPU).
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool SlowLane::drop(Owner owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->owner.pid != owner.pid || it->owner.serial != owner.serial) continue;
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
    for (const Running& r : running_) platform::cutSleeps(r.thread);
    changed_.notify_all();
    return dropped;
}

bool SlowLane::ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return live() == 0;
}

size_t SlowLane::threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

std::vector<SlowLane::Owner> SlowLane::finish() {
    std::vector<Owner> dropped = stop();
    // No thread is added once finishing.
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    return dropped;
}

namespace {
// The running job's waits for the operations queued before its own
// (SlowLane::waitingForOthers), kept on the job's own thread.
thread_local SlowLane::Clock::duration t_waited{};
thread_local std::optional<SlowLane::Clock::time_point> t_waitingSince;
}  // namespace

void SlowLane::waitingForOthers(bool waiting) {
    const auto now = Clock::now();
    if (waiting) {
        if (!t_waitingSince) t_waitingSince = now;
    } else if (t_waitingSince) {
        t_waited += now - *t_waitingSince;
        t_waitingSince.reset();
    }
}

void SlowLane::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto next = waiting_.end();
        changed_.wait(lock, [&] {
            next = std::find_if(waiting_.begin(), waiting_.end(),
                                [&](const Waiting& w) { return !runningBefore(w.user); });
            return finishing_ || next != waiting_.end() || live() > running_.size() + 1;
        });
        if (next == waiting_.end()) {
            // Finishing, or idle beside another thread not running a job: an
            // idle thread per user would otherwise stay, with its stack, until
            // the lane finishes. One is kept, or a user asking beside another's
            // long job had a thread made and joined on the loop per request.
            ended_.push_back(std::this_thread::get_id());
            return;
        }
        Waiting job = std::move(*next);
        waiting_.erase(next);
        // Fair between users: this user's other jobs go behind the others'.
        std::stable_partition(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.user != job.user; });
        const auto started = Clock::now();
        const bool counted = job.milliseconds > 0;
        if (counted && job.notRun && limits_.staleMilliseconds > 0 &&
            started - job.charged > std::chrono::milliseconds(limits_.staleMilliseconds)) {
            // Waited too long (a job before it overran its count):
            // answered not run, and its user charged nothing for it.
            lock.unlock();
            if (limits_.settle && limits_.budget) limits_.budget->settle(job.user, job.charged, job.milliseconds, 0, started);
            job.notRun();
            lock.lock();
            continue;
        }
        const pthread_t self = pthread_self();
        running_.push_back({job.user, job.milliseconds, started, self});
        lock.unlock();
        t_waited = {};
        t_waitingSince.reset();
        Tell tell = job.job();
        if (counted && limits_.settle && limits_.budget) {
            // Before the client is told: its next request finds its time as
            // it is. Its wait for the operations queued before its own is
            // not time of its user's.
            const auto ended = Clock::now();
            const auto waited = t_waited + (t_waitingSince ? ended - *t_waitingSince : Clock::duration{});
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - started - waited).count();
            limits_.budget->settle(job.user, job.charged, job.milliseconds,
                                   static_cast<uint32_t>(std::clamp<int64_t>(took, 0, UINT32_MAX)), ended);
        }
        lock.lock();
        running_.erase(std::find_if(running_.begin(), running_.end(),
                                    [&](const Running& r) { return pthread_equal(r.thread, self); }));
        // The user's next job may run now, on whichever thread is free.
        changed_.notify_all();
        if (tell) {
            lock.unlock();
            tell();
            lock.lock();
        }
    }
}

}  // namespace boardlink::daemon
