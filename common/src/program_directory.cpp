/*
 * Finds the folder the program runs from and checks that named files exist in its config
 * subfolder. The report builds on that check, returning true without output when nothing is
 * missing.
 */
#include "common/program_directory.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "platform/host.h"

namespace common {

QString programDirectory() {
#ifdef BOARD_EMULATION
    if (platform::emulated()) {
        QString dir = QStringLiteral(BOARD_QT_PROGRAM_DIR);
        while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
        return dir;
    }
#endif
    // applicationDirPath needs the application object, so an earlier call falls through to the
    // kernel's link.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Before the application object exists: where the kernel says we run from.
    auto exe = platform::host().readlink("/proc/self/exe");
    if (!exe) return QString();
    return QFileInfo(QString::fromStdString(*exe)).absolutePath();
}

QStringList missingConfigFiles(const QStringList& names) {
    const QString config = programDirectory() + QStringLiteral("/config/");
    QStringList missing;
    for (const QString& name : names) {
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file counts as present, while a
        // directory of that name counts as missing.
        if (platform::host().stat((config + name).toStdString(), &st) != 0 || !S_ISREG(st.st_mode))
            missing << name;
    }
    return missing;
}

bool reportMissingConfigFiles(const char* program, const QStringList& names) {
    const QStringList missing = missingConfigFiles(names);
    if (missing.isEmpty()) return true;
    const QString where = programDirectory() + QStringLiteral("/config");
    const QString text = QStringLiteral("%1: %2 missing in %3 (the program folder is not laid out as an install "
                                        "does): no setting can be read or kept")
                             .arg(QString::fromUtf8(program), missing.join(QStringLiteral(", ")), where);
    // Written to stderr as well, since an installed message handler may send the warning
    // elsewhere.
    std::fprintf(stderr, "%s\n", qPrintable(text));
    qWarning("%s", qPrintable(text));
    return false;
}

}  // namespace common
