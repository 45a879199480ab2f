// Sleeps a thread's owner can cut short. A thread that keeps the cut
// signal blocked has every sleep of the host (sleepFor) end at once after
// cutSleeps(thread): the one it sleeps in and all that follow, so work
// that waits out a time the caller named (a tone, a USB refresh) can be
// ended early by whoever runs it, through any copy of this layer in the
// process (every library carries its own; the signal is the process's).
// Threads that do not block it sleep their full time, as before.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <chrono>

namespace platform {

// The real-time signal that marks a thread's sleeps as cut.
int sleepCutSignal();
// Adds the cut signal to `set` (for the mask a new thread starts with).
void addSleepCutSignal(sigset_t* set);
// Cuts the sleeps of `thread`, which must block the cut signal.
void cutSleeps(pthread_t thread);
// Whether the calling thread's sleeps have been cut.
bool sleepsCut();
// Sleeps `duration`, or less when the calling thread's sleeps are cut.
void sleepUnlessCut(std::chrono::nanoseconds duration);

}  // namespace platform
