#include "common/program_directory.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Before the application object exists: where the kernel says we run from.
    auto exe = platform::host().readlink("/proc/self/exe");
    if (!exe) return QString();
    return QFileInfo(QString::fromStdString(*exe)).absolutePath();
}

}  // namespace common
