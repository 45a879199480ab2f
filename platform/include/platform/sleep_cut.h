// Waits a thread's owner can cut short. Only the waits whose length a
// caller named go through host().sleepUnlessCut: a tone's length and the
// time a USB refresh keeps its switches off. On a thread that keeps the cut
// signal blocked, those end at once after cutSleeps(thread): the one it
// waits in and all that follow, through any copy of this layer in the
// process (every library carries its own; the signal is the process's).
// Every other sleep (host().sleepFor: the board lock's retries, a hardware
// settle time, a tool's own waits) runs its full time, cut or not, so the
// steps that end the work (the speaker silenced, the switches on again)
// still wait for the board lock like any other step.
// Threads that do not block the signal wait their full time.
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
// Sleeps `duration`, or less when the calling thread's sleeps are cut (the
// real clock's form of host().sleepUnlessCut).
void sleepUnlessCut(std::chrono::nanoseconds duration);

}  // namespace platform
