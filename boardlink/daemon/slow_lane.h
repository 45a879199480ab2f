// One kind of slow board work (tones, USB refreshes, every other request
// that takes the board lock) on a thread of its own, one job at a time in
// the order asked, fair between users: once a job of a user is taken, that
// user's other waiting jobs go behind everyone else's. What may wait behind the
// running job is bounded, and each user has a budget of time per window
// that its jobs cannot exceed, so no user holds the buzzer or the
// switches for good. The board lock still keeps every hardware step apart
// from the loop's and other processes' work: the jobs take it as any call
// does, and hold it only around their hardware steps, not while they wait.
#pragma once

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
        // Jobs one user may have running and waiting together (0: no
        // limit), so one user with many processes cannot take every place.
        size_t placesPerUser = 0;
        // Each job's charge is settled to the time it took (its count is
        // only its bound).
        bool settle = false;
        // A job taken after waiting longer than this is not run, and no job
        // is taken while the running one is past its count (0: neither);
        // above the longest wait the counts let jobs have.
        uint32_t staleMilliseconds = 0;
        // Jobs that count 0 (a request that holds the board lock a moment)
        // are taken whatever waits: a client has one request at a time, so
        // the clients bound them. They go stale as any other.
        bool uncountedFree = false;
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
    // user's budget spent). A job taken
    // off the queue after waiting longer than Limits::staleMilliseconds is
    // not run: notRun is called instead (on the lane's thread, as a Tell),
    // its client may have stopped waiting and the board is not held for it.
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
    // After stop(): whether the running job (if any) has ended and been told.
    bool ended();

private:
    struct Waiting {
        Owner owner;
        uid_t user = 0;
        uint32_t milliseconds = 0;
        Clock::time_point charged;
        Job job;
        Tell notRun;
    };
    void run();
    size_t placesOf(uid_t user) const;  // the mutex is held

    Limits limits_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Waiting> waiting_;
    uint64_t waitingMilliseconds_ = 0;
    bool running_ = false;  // a job runs now
    uid_t runningUser_ = 0;
    uint32_t runningMilliseconds_ = 0;  // the running job's count
    Clock::time_point runningSince_;
    bool finishing_ = false;
    bool ended_ = false;  // the thread is through: nothing runs any more
    std::thread thread_;
};

}  // namespace boardlink::daemon
