// The checks behind the application watcher, on the platform's process
// table: which processes are an application's, and whether one is hung.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "wdt_application.h"

namespace appMonitor {

// Whether a process table entry is a live process of `name`: the base name
// of its argv[0] or of its executable equals the name exactly. Zombies and
// dead processes are no longer running.
bool isProcessOf(const platform::ProcessEntry& entry, const std::string& name);

// The pids of every live process of `name` in `table` (one scan of the
// process table, which serves every name of a pass).
std::vector<pid_t> processesOf(const std::vector<platform::ProcessEntry>& table, const std::string& name);
// The pids of every live process of `name` (as pidof finds them), from a
// scan of its own.
std::vector<pid_t> findProcesses(const std::string& name);

// The hang rule: only a running or sleeping process can be hung; below 1 %
// of one CPU it is hung when it waits in a futex, from 1 % up when it takes
// more than 90 %.
bool judgeHung(char stateLetter, double cpuPercent, const std::string& waitChannel);

// Samples one process over 200 ms of real time (CPU share in percent of one
// CPU, all threads summed) and judges it. A process that is gone is not hung.
bool isProcessHung(pid_t pid);

// The state of one application right now, given its processes (`pids`,
// from the pass's scan). They are tested in parallel on Qt's global thread
// pool.
APPLICATION_STATE sampleApplication(const Wdt_Application& app, const std::vector<pid_t>& pids);

// The watcher's check of one application: sampleApplication, in a file of
// its own (ApplicationCheck.cpp), so a test program may link its own
// definition in front of it and hold a pass open there.
APPLICATION_STATE checkStatusOfApplication(const Wdt_Application& app, const std::vector<pid_t>& pids);

}  // namespace appMonitor
