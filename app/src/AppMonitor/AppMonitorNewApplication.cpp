/*
 * Turns a picked file into a watch record with default settings, or into nothing when its text
 * would not fit.
 */
#include "AppMonitorNewApplication.h"

#include <QFileInfo>
#include <QtGlobal>

namespace appMonitor {

std::optional<WDTApplicationData> newApplicationRecord(const QString& fileName) {
    const QFileInfo info(fileName);
    // A path ending in a slash has an empty file name and is refused below.
    const QString name = info.fileName().trimmed();
    const QString path = info.absolutePath().trimmed();
    constexpr int kLongest = kAppTextFieldSize - 1;  // room for the terminating zero
    // Counted in UTF-8 bytes, not characters: 256 two-byte letters make 512 and are refused.
    if (name.isEmpty() || name.toUtf8().size() > kLongest || path.toUtf8().size() > kLongest) {
        qWarning("Application not added: name or folder longer than %d bytes or empty", kLongest);
        return std::nullopt;
    }
    WDTApplicationData app(name, path);
    app.setName(name);
    app.setPath(path);
    app.setTimeOutValue(60);
    app.setFailureMax(0);
    app.setMonitoringEnabled(true);
    app.setLedMonitoringEnabled(true);
    return app;
}

}  // namespace appMonitor
