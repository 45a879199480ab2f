// Where the Qt programs keep their single-copy lock files.
#pragma once

#include <QString>

namespace common {

// The temporary folder. On an emulated board one inside the board tree: the
// temporary folder where it lies there, else the tree's "/run"; no lock
// lands in this machine's own temporary folder, where one left by a run in
// another PID namespace would look held forever.
QString lockFolder();

}  // namespace common
