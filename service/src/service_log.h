// The service's start of the shared log writer.
#pragma once

#include <QString>

namespace logger {

// Opens "<program directory>/logs" to every user (the desktop program logs
// there too), removes the oldest files beyond the limit and starts a new
// file for `name` with the process's message handler. False when the
// folder could not be made: messages then keep Qt's default output.
bool initLogging(const QString& name);

}  // namespace logger
