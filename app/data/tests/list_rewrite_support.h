// What the application list's rewrite tests share: lists of named
// applications and what a rewrite may leave after the document's end.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string>

#include "WDTApplicationData.h"

namespace storetest {

// Counted from the writer's exclusive lock: before it the rewrite only
// reads (the template, the schemas, the file's owner and mode).
constexpr int kCallLimit = 2000;  // far above the rewrite's count: a runaway ends the test

// Applications of these names at "/opt/<name>", the name `pathRepeat` times
// over (long paths take a list past a page).
inline QList<appMonitor::WDTApplicationData> appsNamed(const QStringList& names, int pathRepeat = 1) {
    QList<appMonitor::WDTApplicationData> apps;
    for (const QString& name : names) {
        appMonitor::WDTApplicationData app(name, QStringLiteral("/opt/") + name.repeated(pathRepeat));
        app.setTimeOutValue(90);
        apps.append(app);
    }
    return apps;
}

inline QStringList namesOf(const QList<appMonitor::WDTApplicationData>& apps) {
    QStringList names;
    for (const auto& app : apps) names.append(app.getName());
    return names;
}

// An in-place rewrite may leave blanks after the document's end.
inline std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The document without its seal (the sequence number before it, the length
// and checksum after it) and the blanks an in-place rewrite may leave.
inline std::string bodyOf(std::string text) {
    if (text.rfind("<!--settings-seq ", 0) == 0) text.erase(0, text.find('\n') + 1);
    const size_t seal = text.rfind("<!--settings-seal ");
    if (seal != std::string::npos) text.erase(seal);
    return text;
}

}  // namespace storetest
