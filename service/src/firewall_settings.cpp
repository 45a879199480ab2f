// The firewall step: the program directory's script opens the ports the
// service listens on. It runs as root from an absolute path (no shell, no
// PATH search), so only a script nobody but root can change is run.
#include <sys/stat.h>

#include <QtGlobal>
#include <chrono>

#include "WDTMain.h"
#include "common/program_directory.h"
#include "platform/host.h"

namespace src {

QString WDTMain::firewallScriptPath() { return common::programDirectory() + QStringLiteral("/firewall.sh"); }

bool WDTMain::firewallScriptTrusted(const std::string& path, QString& why) {
    struct stat st {};
    if (platform::host().lstat(path, &st) != 0) {
        why = QStringLiteral("missing");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = QStringLiteral("not a regular file");
        return false;
    }
    if (st.st_uid != 0) {
        why = QStringLiteral("not owned by root");
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        why = QStringLiteral("writable by group or others");
        return false;
    }
    return true;
}

void WDTMain::firewallSettings() {
    const QString script = firewallScriptPath();
    QString why;
    if (!firewallScriptTrusted(script.toStdString(), why)) {
        qCritical("Firewall script %s not run: %s", qUtf8Printable(script), qUtf8Printable(why));
        return;
    }
    platform::RunOptions options;
    options.timeout = std::chrono::milliseconds(30000);
    const platform::RunResult result = platform::run({script.toStdString()}, options);
    // One line: the parts without their closing line feeds.
    QString line = QStringLiteral("Firewall ") +
                   QString::fromUtf8(result.output.data(), qsizetype(result.output.size())).trimmed() +
                   QLatin1Char(' ') +
                   QString::fromUtf8(result.errorOutput.data(), qsizetype(result.errorOutput.size())).trimmed();
    if (!result.started)
        line += QStringLiteral(" (could not be started)");
    else if (result.timedOut)
        line += QStringLiteral(" (ended after 30000 ms)");
    qInfo("%s", qUtf8Printable(line));
}

}  // namespace src
