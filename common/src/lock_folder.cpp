#include "common/lock_folder.h"

#include <QDir>

#include "platform/host.h"

namespace common {

QString lockFolder() {
#ifdef BOARD_EMULATION
    if (platform::emulated()) {
        // The temporary folder where it lies in the tree (the desktop user's
        // there), else the tree's "/run" (made with the tree).
        const QString run = QString::fromStdString(platform::host().resolvePath("/run"));
        const QString tree = run.chopped(4);
        const QString temp = QDir::tempPath();
        return temp.startsWith(tree + QLatin1Char('/')) ? temp : run;
    }
#endif
    return QDir::tempPath();
}

}  // namespace common
