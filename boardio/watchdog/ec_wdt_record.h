// The shared-memory record "EcWDT": the time (seconds since the epoch, one
// native int64) of the last start or keep-alive of the embedded
// controller's watchdog, shared by every process on the machine.
//
// The object is created with mode 0644. An existing object is used only when
// root or this process's user owns it and neither its group nor others may
// write it: otherwise any local user could pre-create it and feed the
// remaining-time query a time of their choosing. A writer running as root
// replaces such an object with its own.
#pragma once

#include <cstdint>

namespace boardio::ecwdt {

inline constexpr const char* kRecordName = "EcWDT";

// Creates or overwrites the record. 0, or an errno value (EPERM for an
// object refused as above, when not running as root).
int writeRecord(int64_t seconds);

// 0 and the recorded time; ENOENT when there is no record; another errno
// value on failure (EPERM refused, EIO too short).
int readRecord(int64_t* seconds);

// 0 when removed or not there, else an errno value.
int removeRecord();

}  // namespace boardio::ecwdt
