// Where a Qt program of the suite keeps its settings, schemas ("config/")
// and logs ("logs/").
#pragma once

#include <QString>
#include <QStringList>

namespace common {

// A host path without a trailing separator. On a board: the folder of the
// running executable. On the emulated board: the install folder of the Qt
// programs inside the board tree (set when the suite is configured), so a
// test binary and a program see the same files wherever they were built.
QString programDirectory();

// The program's names of the files it needs in the program directory's
// "config/" folder; those missing (an empty list when all are there).
QStringList missingConfigFiles(const QStringList& names);

// Says once on standard error what `program` lacks of its program folder
// (without it no setting can be read or kept); the log has it too. True
// when nothing is missing.
bool reportMissingConfigFiles(const char* program, const QStringList& names);

}  // namespace common
