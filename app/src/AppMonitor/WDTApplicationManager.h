// Stands between the application table and the application watcher: turns
// the operator's edits into watcher calls and, after every change and every
// state change the watcher reports, publishes a fresh copy of the watcher's
// list to the table and the tray. The list file is rewritten only when what
// it keeps changed (not for a state the next start finds afresh).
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
    // Entries of the stored list the watcher does not take (beyond its limit,
    // or a name again): written back after the watched ones, as they are.
    void setKeptApplications(QList<WDTApplicationData> kept) { kept_ = std::move(kept); }
    int keptApplications() const { return int(kept_.size()); }

signals:
    void notifyStateChange();
    void notifySetAppMonitorListData(QList<appMonitor::WDTApplicationData> list);
    // The list file refused a change (its save answers after the change was
    // published): the watcher is back at the stored list, published next.
    void notifyListNotSaved();

public slots:
    void updateApplicationData(appMonitor::WDTApplicationData appData);
    void removeApplicationData(appMonitor::WDTApplicationData appData);
    void stopMonitoringAll(int monitoringEnabled);
    void getApplist();
    void freeApplist();
    void removeApplicationDatas(QList<appMonitor::WDTApplicationData>& list);

private:
    WDTApplicationManager();
    // Saves the list file when `list` differs from what it keeps, off the
    // window's thread; a refusal comes later (listNotSaved).
    void storeIfChanged(const QList<WDTApplicationData>& list);
    void listNotSaved();
    void restoreStored();
    void forgetKept(const QString& name);
    void watchKeptUpToTheLimit();
    QList<WDTApplicationData> publishedList();

    iAppMonitor* monitor_ = nullptr;
    QList<WDTApplicationData> kept_;
};

}  // namespace appMonitor
