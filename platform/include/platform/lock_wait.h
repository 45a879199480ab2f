// A timed wait for a robust, priority-inheriting, process-shared mutex,
// measured on the monotonic clock. That wait needs the kernel's
// FUTEX_LOCK_PI2 (Linux 5.14); where the C library answers it with ENOSYS
// or EINVAL, the process waits from then on with the older operation on
// the real-time clock for the same length (a wall-clock change during such
// a wait lengthens or shortens it).
#pragma once

#include <pthread.h>
#include <time.h>

namespace platform {

// pthread_mutex_clocklock(CLOCK_MONOTONIC) semantics: 0, EOWNERDEAD,
// ETIMEDOUT, EDEADLK, or another error number.
int lockUntil(pthread_mutex_t* mutex, const timespec& monotonicUntil);

// Whether the monotonic wait was found missing in this process.
bool lockUntilFellBack();

// Tests: the monotonic wait as the kernel would answer it (nullptr puts the
// C library's back), and forgetting that it was found missing.
using MonotonicLockFn = int (*)(pthread_mutex_t*, const timespec*);
void setMonotonicLockForTesting(MonotonicLockFn fn);

}  // namespace platform
