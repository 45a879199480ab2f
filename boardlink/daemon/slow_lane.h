// One kind of slow board work (tones, USB refreshes, every other request
// that takes the board lock) off the daemon's loop, in the order asked. On
// a lane of one thread (the buzzer, the switches) one job runs at a time,
// fair between users: once a job of a user is taken, that user's other
// waiting jobs go behind everyone else's. On a lane per user (the board
// requests) each user's jobs run one at a time on a thread of their own, so
// a job waits only for its own user's earlier jobs and for the board lock,
// never for another user's whole job. What may wait behind the running job
// is bounded (each user's own, per user), and each user has a budget of
// time per window that its jobs cannot exceed, so no user holds the buzzer,
// the switches or the firmware-setup tool for good. The board lock still
// keeps every hardware step apart from other work: the jobs take it as any
// call does, and hold it only around their hardware steps.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace boardlink::daemon {

// Time a user's jobs may take within a sliding window, and how many jobs.
class UserBudget {
public:
    using Clock = std::chrono::steady_clock;
    UserBudget(std::chrono::milliseconds perWindow, Clock::duration window, size_t jobsPerWindow);
    // Charges the job when it fits; false (nothing charged) when not.
    bool charge(uid_t user, uint32_t milliseconds, Clock::time_point now);
    // A job charged its bound at `chargedAt` took `milliseconds`: the
    // charge becomes what it took (a tool's run, whose bound is only an
    // upper count).
    void settle(uid_t user, Clock::time_point chargedAt, uint32_t charged, uint32_t milliseconds,
                Clock::time_point now);

private:
    struct Use {
        Clock::time_point at;
        uint32_t milliseconds;
        bool job = true;  // false: time a job took beyond a charge already forgotten
    };
    const std::chrono::milliseconds perWindow_;
    const Clock::duration window_;
    const size_t jobsPerWindow_;
    std::mutex mutex_;  // the loop charges, a lane adds
    std::map<uid_t, std::deque<Use>> uses_;  // only users with uses in the window
};

class SlowLane {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        uint32_t waitingMilliseconds;  // the jobs waiting behind the running one, together
        size_t waitingJobs;
        UserBudget* budget;
        // Each job's charge is settled to the time it took (its count is
        // only its bound).
        bool settle = false;
        // A counted job given a notRun (a change) taken after waiting
        // longer than this is not run, and no job is taken while the
        // running one is past its count (0: neither); above the longest
        // wait the counts let jobs have. A job that counts 0 (a reading:
        // the lock a moment, no tool) or has no notRun (a read: its late
        // answer changes nothing) runs however long it waited.
        uint32_t staleMilliseconds = 0;
        // Each user's jobs on a thread of their own, side by side with other
        // users'; the bounds above are then each user's own.
        bool perUser = false;
        // On a lane per user: a thread is added for jobs that can run only
        // while every running job has run longer than this (it waits for the
        // board lock), so short jobs (the readings) share the threads there
        // are and no thread is made and ended per busy spell (0: always).
        uint32_t helpAfterMilliseconds = 0;
    };
    // Who asked: a job of a client that is let go is dropped while it waits.
    struct Owner {
        int pid = 0;
        uint64_t serial = 0;
        std::optional<uint32_t> transId;  // of its request, to answer it when it never runs
    };
    // A job does its work and gives back what tells of it (may be empty).
    // The lane calls that once the job no longer counts as running: a
    // client told of its answer may ask again at once, and its next job
    // must not find the lane still busy with the last one.
    using Tell = std::function<void()>;
    using Job = std::function<Tell()>;

    explicit SlowLane(Limits limits);
    ~SlowLane();  // finish()
    SlowLane(const SlowLane&) = delete;
    SlowLane& operator=(const SlowLane&) = delete;

    // Queues the job; false when it is not taken (too much waiting, the
    // running job past its count on a lane with a stale bound, or its
    // user's budget spent: a job that counts 0 is charged nothing). A
    // counted job with a notRun taken off the queue after waiting longer
    // than Limits::staleMilliseconds is not run: notRun is called instead
    // (on the lane's thread, as a Tell), its client may have stopped
    // waiting and the board is not changed after that.
    bool submit(Owner owner, uid_t user, uint32_t milliseconds, Job job, Clock::time_point now, Tell notRun = {});
    // Drops the owner's job while it waits; true when there was one.
    bool drop(Owner owner);
    // Takes no more jobs, returns the owners of the jobs that waited (never
    // run), and cuts the running job's waits short (platform/sleep_cut.h):
    // a tone ends, a refresh switches back on, now rather than after the
    // time its client named. Does not wait for it.
    std::vector<Owner> stop();
    // stop(), and waits for the running job to end.
    std::vector<Owner> finish();
    // After stop(): whether the running jobs (if any) have ended and been told.
    bool ended();
    // The threads the lane holds, not yet joined (for tests).
    size_t threads();
    // Called on a job's own thread while it runs: from true to false the job
    // waits for the firmware operations queued before its own (other users',
    // boardctld's). Its user is not charged that time. It still counts as
    // the job's running time for what may wait behind it.
    static void waitingForOthers(bool waiting);

private:
    struct Waiting {
        Owner owner;
        uid_t user = 0;
        uint32_t milliseconds = 0;
        Clock::time_point charged;
        Job job;
        Tell notRun;
    };
    struct Running {
        uid_t user = 0;
        uint32_t milliseconds = 0;  // its count
        Clock::time_point since;
        pthread_t thread{};
    };
    void run();
    void startThread();  // the mutex is held
    // The job that runs before one of this user's: the user's own on a lane
    // per user, any on a lane of one thread. The mutex is held.
    const Running* runningBefore(uid_t user) const;
    bool mine(const Waiting& w, uid_t user) const { return !limits_.perUser || w.user == user; }

    Limits limits_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Waiting> waiting_;
    std::vector<Running> running_;  // one per user at most; one in all on a lane of one thread
    bool finishing_ = false;
    // One, and on a lane per user as many as users have work at once: a
    // thread with nothing to run ends while another not running a job remains.
    std::vector<std::thread> threads_;
    // Those of threads_ that ended (about to return): joined at the next
    // submit, or by finish.
    std::vector<std::thread::id> ended_;
    // Threads that have not ended: nothing runs any more at 0. The mutex is held.
    size_t live() const { return threads_.size() - ended_.size(); }
};

}  // namespace boardlink::daemon
