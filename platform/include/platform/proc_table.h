// The kernel's process table (/proc), kill(2) and a detached start. The
// processes are the kernel's on any board, so both hosts use these.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

// /proc/<pid>/stat, /proc/<pid>/wchan and /proc/<pid>/exe of one process.
std::optional<ProcessEntry> readProcessEntry(pid_t pid);
// Every process /proc lists that something names (argv[0] or the
// executable: not zombies, not kernel threads), in pid order, with only its
// pid and those names read.
std::vector<ProcessEntry> readProcessTable();
// The pids /proc lists with their entries' inode numbers, in pid order: one
// listing, nothing read of them.
std::vector<ProcessId> readProcessIds();
// argv[0] (cmdline up to its first zero) and the exe link of one process;
// nullopt when neither names it.
std::optional<ProcessEntry> readProcessNames(pid_t pid);
// The exe link of one process alone (one system call); nullopt when it
// cannot be read (gone, a zombie, a kernel thread, another user's).
std::optional<std::string> readProcessExecutable(pid_t pid);
// The state and CPU time (stat) of one process, and its wait channel
// (wchan) when asked; nullopt (errno ESRCH) when it is gone.
std::optional<ProcessEntry> readProcessSample(pid_t pid, bool waitChannel);
// How often this process listed the table (readProcessTable and
// readProcessIds calls).
unsigned long processTableScans();
// How often this process read one process's names (readProcessNames), and
// one process's state and CPU time (readProcessSample).
unsigned long processNameReads();
unsigned long processSampleReads();

// Starts argv in a process of its own that is not our child (double fork,
// new session, stdin from /dev/null, descriptors above 2 closed, default
// signal handling). `program`, when not empty, is the file executed while
// argv[0] stays as given. The new process's pid, or nullopt (errno set)
// when it could not be started.
std::optional<pid_t> spawnDetached(const std::vector<std::string>& argv, const std::string& program = {});

}  // namespace platform
