// pairingtool's own start of its log: the files lie in "logs" under the
// user's data folder of the application.
#pragma once

#include <QString>

namespace wizardlog {

// The log folder: the application's local data folder + "/logs".
QString logFolder();

// Makes the folder (0755, the user's own), trims it, opens a file and
// installs the message handler. False when there is no folder or file.
bool initLogging(const QString& programName);

}  // namespace wizardlog
