// The board lock: one system-wide named semaphore ("my_mutex") shared by
// every process that loads libboardio, so their hardware operations never
// overlap. Each locked operation builds one CMutex named after itself and
// runs its device function through an execute member:
//
//   CMutex lock("GetTemperature");
//   return lock.ExecuteWith3Param(sensorId, degrees, ecType, &EcHwMonitor::EcGetTemperature);
//
// or, function first, with any callable:
//
//   return lock.Execute(&EcHwMonitor::EcGetTemperature, sensorId, degrees, ecType);
//
// A lock that is not obtained gives 0 and the device function does not run;
// the device function's result, negative codes included, comes back
// unchanged. The lock is released on every way out, exceptions included.
// A waiting operation tries, then waits until the holder
// lets go (or ends), at most the retry interval (1 s), and gives up after
// twenty such tries; a lock held outside the protocol of
// core/board_lock_holder.h wakes nobody and is polled, a try a second.
// Every waiter, of any thread of any process, waits on the lock's holder
// mark, where the kernel hands the lock at a release to its longest waiter
// of the highest priority: a thread at real-time priority (boardctld's
// clear) before any waiter of normal priority. A child forked inside a
// locked operation does not hold the lock (its parent does): its unlock
// gives nothing back.
// The lock is not reentrant: never run a locked operation while holding it
// (the thread then polls the semaphore it holds until its tries run out).
// A lock whose holder process ended while holding it is taken over at once
// (core/board_lock_holder.h). A release while another thread or process
// waits hands the lock to that waiter: the releaser, taking it again at
// once, queues behind it.
// The lock is held for one device step or one firmware-setup tool call; a
// firmware operation's wholeness is core/firmware_operation.h's
// (docs/board-lock.md).
#pragma once

#include <semaphore.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace boardio {

class BoardLockHolder;

class CMutex {
public:
    static constexpr unsigned kRetryIntervalMs = 1000;
    static constexpr unsigned kRetryCount = 20;

    // Opens the semaphore, creating it when missing; throws
    // std::runtime_error("Cannot create semaphore") when it cannot be opened
    // or when it is not safe to use (writable by group or others, or owned
    // by a user other than root and this process's user). A process running
    // as root removes an unsafe one and makes its own instead.
    // tries: how many tries lock() makes (kRetryCount unless a step must
    // outwait a tool that runs to its limit under the lock).
    explicit CMutex(const char* name, unsigned int tries = kRetryCount);
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // 0 when taken; -1 when every try found it held; the errno of a try
    // that failed otherwise.
    int lock();
    int lock(unsigned int intervalMs, unsigned int tries);
    void unlock();

    const std::string& name() const { return name_; }

    // Runs fn(args...) holding the lock.
    template <class Fn, class... Args>
    int Execute(Fn&& fn, Args&&... args) {
        if (lock() != 0) return 0;
        Unlocker release{this};
        return static_cast<int>(std::invoke(std::forward<Fn>(fn), std::forward<Args>(args)...));
    }

    // The same with the arguments first and the device function last.
    template <class... T>
    int ExecuteNoParam(T&&... t) {
        return argsThenFunction<0>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith1Param(T&&... t) {
        return argsThenFunction<1>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith2Param(T&&... t) {
        return argsThenFunction<2>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith3Param(T&&... t) {
        return argsThenFunction<3>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith4Param(T&&... t) {
        return argsThenFunction<4>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith5Param(T&&... t) {
        return argsThenFunction<5>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith6Param(T&&... t) {
        return argsThenFunction<6>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith7Param(T&&... t) {
        return argsThenFunction<7>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith8Param(T&&... t) {
        return argsThenFunction<8>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith9Param(T&&... t) {
        return argsThenFunction<9>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith16Param(T&&... t) {
        return argsThenFunction<16>(std::forward<T>(t)...);
    }
    template <class... T>
    int ExecuteWith17Param(T&&... t) {
        return argsThenFunction<17>(std::forward<T>(t)...);
    }
    // Eleven byte values (slot 26's ten values and the fan I/O kind).
    template <class... T>
    int ExecuteWithInUint10Val(T&&... t) {
        return argsThenFunction<11>(std::forward<T>(t)...);
    }

private:
    struct Unlocker {
        CMutex* owner;
        ~Unlocker() { owner->unlock(); }
    };

    template <std::size_t N, class... T>
    int argsThenFunction(T&&... t) {
        static_assert(sizeof...(T) == N + 1, "the arguments, then the device function");
        auto all = std::forward_as_tuple(std::forward<T>(t)...);
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return Execute(std::get<N>(all), std::get<I>(all)...);
        }
        (std::make_index_sequence<N>{});
    }

    sem_t* sem_ = nullptr;
    bool kept_ = false;  // sem_ is the process's kept reference (not closed here)
    std::shared_ptr<BoardLockHolder> holder_;
    bool holding_ = false;
    pid_t lockedBy_ = 0;  // the process that took it (a forked child never holds it)
    unsigned int retryIntervalMs_ = kRetryIntervalMs;
    unsigned int retryCount_ = kRetryCount;
    std::string name_;
};

// The semaphore's name as this process opens it.
std::string boardLockName();

// Whether the calling thread holds the board lock.
bool boardLockHeldByThisThread();

}  // namespace boardio
