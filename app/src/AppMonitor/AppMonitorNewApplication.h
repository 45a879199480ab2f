// The record of an application the operator picked by its executable.
#pragma once

#include <QString>
#include <optional>

#include "WDTApplicationData.h"

namespace appMonitor {

// Name: the whole file name (the process name the watcher looks for and the
// file a relaunch runs), trimmed; path: the absolute folder, trimmed.
// Time-out 60, no reboot, monitoring and LED feedback on. Nothing when the
// name or folder does not fit the record's text fields (511 bytes of
// UTF-8): an emptied or cut text would watch and relaunch something else.
std::optional<WDTApplicationData> newApplicationRecord(const QString& fileName);

}  // namespace appMonitor
