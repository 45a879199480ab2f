/*
 * Keeps the registered steps by page key, in a table created at first use so that static objects
 * can register before main.
 */
#include "ScreenshotRegistry.h"

#include <QHash>

namespace shots {

namespace {
QHash<QString, QList<PageShots>>& table() {
    static QHash<QString, QList<PageShots>> t;
    return t;
}
}  // namespace

bool registerPage(const QString& key, PageShots shots) {
    table()[key].append(std::move(shots));
    return true;
}

QList<PageShots> registered(const QString& key) { return table().value(key); }

}  // namespace shots
