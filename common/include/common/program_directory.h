// Where a Qt program of the suite keeps its settings, schemas ("config/")
// and logs ("logs/").
#pragma once

#include <QString>

namespace common {

// A host path without a trailing separator. On a board: the folder of the
// running executable. On the emulated board: the install folder of the Qt
// programs inside the board tree (set when the suite is configured), so a
// test binary and a program see the same files wherever they were built.
QString programDirectory();

}  // namespace common
