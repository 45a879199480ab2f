// Who may be registered: a client's queues must be its own. The daemon runs
// as root and writes replies into the reply queue: a queue that belongs to
// someone else, or that others may write to, could make it answer (or read)
// on another user's behalf.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace boardlink::daemon {

// Why a client's queue must not be used: its owner is not the owner of the
// client's process, or its group or others may write to it. Empty when fine.
std::string clientQueueProblem(const struct stat& queue, uid_t processOwner);

// The process id of a registration text: base 10 as strtol reads it
// (leading blanks and a sign, up to the first non-digit, so "123abc" is
// 123). 0 for anything that is no process id (no digits, 0 or less, or
// above the largest pid_t).
int pidFromText(const std::string& text);

}  // namespace boardlink::daemon
