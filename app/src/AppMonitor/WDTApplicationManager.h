// Stands between the application table and the application watcher: turns
// the operator's edits into watcher calls and, after every change and every
// state change the watcher reports, stores a fresh copy of the watcher's
// list in the settings store and publishes it to the table and the tray.
#pragma once

#include <QList>
#include <QObject>

#include "Linux/iAppMonitor.h"
#include "MsgType.h"
#include "WDTApplicationData.h"

namespace appMonitor {

class WDTApplicationManager : public QObject {
    Q_OBJECT
public:
    // The one manager, made on first use, kept until exit.
    static WDTApplicationManager* Inst();
    // Emits notifyStateChange(); safe from any thread.
    static void StateChange();
    // The watcher's log callback: printf-style, at most 1051 characters.
    static void LogginxgHandler(MsgType type, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The watcher is the model's; the manager only uses it (null: no watcher).
    void setAppMonitor(iAppMonitor* monitor) { monitor_ = monitor; }
    iAppMonitor* appMonitor() const { return monitor_; }

signals:
    void notifyStateChange();
    void notifySetAppMonitorListData(QList<appMonitor::WDTApplicationData> list);

public slots:
    void updateApplicationData(appMonitor::WDTApplicationData appData);
    void removeApplicationData(appMonitor::WDTApplicationData appData);
    void stopMonitoringAll(int monitoringEnabled);
    void getApplist();
    void freeApplist();
    void removeApplicationDatas(QList<appMonitor::WDTApplicationData>& list);

private:
    WDTApplicationManager();

    iAppMonitor* monitor_ = nullptr;
};

}  // namespace appMonitor
