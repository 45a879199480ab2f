/*
 * Moves the texts and the time-out of one application record in and out of its plain struct. Texts
 * are stored as UTF-8 in fixed fields and decoded up to the first zero; the two-text constructor
 * goes through the same setters.
 */
#include "WDTApplicationData.h"

#include <algorithm>
#include <cstring>

namespace appMonitor {
namespace {

constexpr int kMinTimeOut = 60;
constexpr int kMaxTimeOut = 300;

void storeText(char (&field)[kAppTextFieldSize], const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Clearing the whole field first drops the tail of a longer earlier text, and is all that is
    // done for a text over 512 bytes.
    std::memset(field, 0, sizeof field);
    if (bytes.size() <= kAppTextFieldSize) std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString loadText(const char (&field)[kAppTextFieldSize]) {
    // The length is bounded because a text of exactly 512 bytes leaves no zero in the field.
    return QString::fromUtf8(field, static_cast<qsizetype>(::strnlen(field, sizeof field)));
}

}  // namespace

WDTApplicationData::WDTApplicationData(const QString& name, const QString& path) {
    // Assigned directly, since setTimeOutValue would raise 0 to 60.
    app_.TimeOutValue = 0;
    app_.MonitoringEnabled = false;
    app_.LedMonitoringEnabled = false;
    app_.FirstFailureFlag = false;
    setName(name);
    setPath(path);
}

void WDTApplicationData::setTimeOutValue(int seconds) { app_.TimeOutValue = std::clamp(seconds, kMinTimeOut, kMaxTimeOut); }

QString WDTApplicationData::getName() const { return loadText(app_.Name); }
void WDTApplicationData::setName(const QString& name) { storeText(app_.Name, name); }
QString WDTApplicationData::getPath() const { return loadText(app_.Path); }
void WDTApplicationData::setPath(const QString& path) { storeText(app_.Path, path); }

}  // namespace appMonitor
