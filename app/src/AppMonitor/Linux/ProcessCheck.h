// The checks behind the application watcher, on the platform's process
// table: which processes are an application's, and whether one is hung.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"
#include "wdt_application.h"

namespace appMonitor {

// The base name of a program's path; one whose file was removed reads
// "<path> (deleted)" and is named by the path.
std::string processBaseName(std::string path);

// Whether a process table entry is a live process of `name`: the base name
// of its argv[0] or of its executable equals the name exactly. Zombies and
// dead processes are no longer running.
bool isProcessOf(const platform::ProcessEntry& entry, const std::string& name);

// The pids of every live process of `name` in `table`.
std::vector<pid_t> processesOf(const std::vector<platform::ProcessEntry>& table, const std::string& name);
// The pids of every live process of `name` (as pidof finds them), from a
// scan of its own.
std::vector<pid_t> findProcesses(const std::string& name);

// The hang rule: only a running or sleeping process can be hung; below 1 %
// of one CPU it is hung when it waits in a futex, from 1 % up when it takes
// more than 90 %.
bool judgeHung(char stateLetter, double cpuPercent, const std::string& waitChannel);

// The first reading of the processes a pass samples (state and CPU time),
// by pid, each with the time it was taken: the second reading of a process
// comes when its application is judged, later for the last of many, and
// its CPU share is over the time between its own two readings. A pid that
// is gone, or a zombie, has none.
struct ProcessReading {
    platform::ProcessEntry entry;
    std::chrono::steady_clock::time_point at;
};
using ProcessReadings = std::map<pid_t, ProcessReading>;
ProcessReadings readProcesses(const std::vector<pid_t>& pids);

// Whether one process was hung over a pass's sample of `seconds` (CPU share
// in percent of one CPU, all threads summed). One gone by the second
// reading, or whose pid another process took meanwhile, is not hung.
bool wasHung(const platform::ProcessEntry& before, const platform::ProcessEntry& after, double seconds);

// The state of one application from a pass's readings of its processes
// (`pids`, in the order given): not running when none was alive at both
// readings (one that ended between them, its pid taken by another or not,
// was neither running nor hung),
// not responding when every one alive at both was hung. The
// second reading (with the wait channel) goes in that order and stops at
// the first process not hung, since one is enough for running: that one is
// the `witness` (-1 when there is none), which the next pass reads first.
APPLICATION_STATE judgeApplication(const Wdt_Application& app, const std::vector<pid_t>& pids,
                                   const ProcessReadings& before, pid_t* witness);

// Of the processes a listing found for an application that was not
// responding, those the listing samples: each one the last listing did not
// know (a new process may be the one that runs), and `most` of the rest in
// turn: the first ones above the pid `*after` in pid order, wrapping round;
// `*after` becomes the last of those taken. The turn is a pid, not a place
// in the list, so processes that end or start meanwhile do not move another
// back past its turn. All of them while they are no more than `most`.
std::vector<pid_t> hungLook(const std::vector<pid_t>& listed, const std::vector<pid_t>& known, size_t most,
                            pid_t* after);

// How many of `known` processes of an application found not responding a
// listing samples in turn (hungLook's `most`): 16, or more for more than
// 192, so that a round of them all takes about 12 listings (about 12 s, a
// fifth of the shortest time-out before a restart) whatever their number;
// more while their number grows.
size_t hungTurnSize(size_t known);

// Called on the check loop once a pass with applications has taken its
// first reading, before it waits out the sample: alone in its file
// (ApplicationCheck.cpp), so a test program may link its own definition in
// front of it and hold a pass open there.
void sampleWindowOpened();

}  // namespace appMonitor
