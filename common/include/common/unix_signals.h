// SIGTERM and its kind: the handler only writes the signal's number into a
// pipe; the main thread's event loop reads it and does the work, which is
// not safe inside a handler (logging, the settings store, the watchdog).
#pragma once

#include <functional>
#include <initializer_list>

// Installs one handler for every listed signal, all of them blocked while
// it runs. Call before any thread starts.
void catchUnixSignals(std::initializer_list<int> numbers);

// Runs `work` on the calling thread's event loop for every caught signal,
// also for one that arrived before this was called. Call once the
// application object exists.
void onUnixSignal(std::function<void(int)> work);
