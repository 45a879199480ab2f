#include "common/lock_folder.h"

#include <QDir>

#include "platform/host.h"

namespace common {

QString lockFolder() {
#ifdef BOARD_EMULATION
    if (platform::emulated()) {
        // An existing folder is fine; any other failure shows when the lock
        // cannot be made.
        platform::host().mkdir("/tmp", 01777);
        return QString::fromStdString(platform::host().resolvePath("/tmp"));
    }
#endif
    return QDir::tempPath();
}

}  // namespace common
