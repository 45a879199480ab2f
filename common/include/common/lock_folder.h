// Where the Qt programs keep their single-copy lock files.
#pragma once

#include <QString>

namespace common {

// The temporary folder. On an emulated board the board tree's "/tmp" (made
// when missing), so no lock lands in this machine's own temporary folder,
// where one left by a run in another PID namespace would look held forever.
QString lockFolder();

}  // namespace common
