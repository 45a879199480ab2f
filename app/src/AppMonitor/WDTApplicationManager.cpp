#include "WDTApplicationManager.h"

#include <QDebug>
#include <QtGlobal>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "XMLReadWriteController.h"
#include "monitor_record_metatypes.h"
#include "watched_applications.h"

namespace appMonitor {

WDTApplicationManager* WDTApplicationManager::Inst() {
    static WDTApplicationManager instance;
    return &instance;
}

WDTApplicationManager::WDTApplicationManager() {
    registerMonitorRecordMetaTypes();
    // The watcher reports from its check loop while holding its list: the
    // list is read back later, from the GUI thread's event loop.
    connect(this, &WDTApplicationManager::notifyStateChange, this, &WDTApplicationManager::getApplist,
            Qt::QueuedConnection);
}

void WDTApplicationManager::StateChange() { emit Inst()->notifyStateChange(); }

void WDTApplicationManager::LogginxgHandler(MsgType type, const char* format, ...) {
    char buffer[1052] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    switch (type) {
        case MSG_WARNING: qWarning("%s", buffer); break;
        case MSG_CRITICAL: qCritical("%s", buffer); break;
        case MSG_FATAL: qFatal("%s", buffer);
        case MSG_INFO: qInfo("%s", buffer); break;
        default: break;
    }
}

void WDTApplicationManager::updateApplicationData(appMonitor::WDTApplicationData appData) {
    if (!monitor_) return;
    monitor_->addOrOverrideApplication(appData.getName().toStdString(), appData.getPath().toStdString(),
                                       appData.getTimeOutValue(), appData.getFailureMax(),
                                       appData.getMonitoringEnabled(), appData.getLedMonitoringEnabled());
    getApplist();
}

void WDTApplicationManager::removeApplicationData(appMonitor::WDTApplicationData appData) {
    if (!monitor_) return;
    monitor_->removeApplication(appData.getName().toStdString());
    forgetKept(appData.getName());
    watchKeptUpToTheLimit();
    getApplist();
}

void WDTApplicationManager::stopMonitoringAll(int monitoringEnabled) {
    if (!monitor_) return;
    monitor_->stopMonitorAll(monitoringEnabled);
    getApplist();
}

void WDTApplicationManager::removeApplicationDatas(QList<appMonitor::WDTApplicationData>& list) {
    if (!monitor_) return;
    for (const auto& appData : list) {
        monitor_->removeApplication(appData.getName().toStdString());
        forgetKept(appData.getName());
    }
    watchKeptUpToTheLimit();
    getApplist();
}

void WDTApplicationManager::getApplist() {
    if (!monitor_) return;
    const QList<WDTApplicationData> list = publishedList();
    freeApplist();
    storeIfChanged(list + kept_);
    emit notifySetAppMonitorListData(list);
}

QList<WDTApplicationData> WDTApplicationManager::publishedList() {
    // One copy of the watcher's list, so count and records agree.
    const QList<Wdt_Application> apps = monitor_->getAppsList();
    QList<WDTApplicationData> list;
    for (const Wdt_Application& app : apps) {
        WDTApplicationData data;
        data.setApp(app);
        qInfo().noquote() << "Application Name" << data.getName() << "Application Monitoring Status :"
                << (data.getMonitoringEnabled() ? "true" : "false") << "Application LED Monitoring Status :"
                << (data.getLedMonitoringEnabled() ? "true" : "false") << "Application TimeoutValue :"
                << data.getTimeOutValue() << "Application Restart Count :" << data.getFailureMax();
        list.append(data);
    }
    return list;
}

// A name the operator removed goes with every entry of it the watcher did
// not take: the next start would watch the first of them again.
void WDTApplicationManager::forgetKept(const QString& name) {
    kept_.removeIf([&](const WDTApplicationData& app) { return app.getName() == name; });
}

// A removal leaves room below the limit: the stored entries the watcher did
// not take come next, as the next start would take them, so the page shows
// what runs now and after a restart alike (the file keeps them as they are).
// After "Stop Monitoring All" (every watched one off) they come in off too,
// as the page stands.
void WDTApplicationManager::watchKeptUpToTheLimit() {
    QList<Wdt_Application> watched = monitor_->getAppsList();
    const bool allOff = !watched.isEmpty() && std::none_of(watched.cbegin(), watched.cend(), [](const Wdt_Application& a) {
        return a.MonitoringEnabled;
    });
    const auto isWatched = [&](const QString& name) {
        return std::any_of(watched.cbegin(), watched.cend(), [&](const Wdt_Application& app) {
            WDTApplicationData data;
            data.setApp(app);
            return data.getName() == name;
        });
    };
    for (qsizetype i = 0; i < kept_.size() && watched.size() < monitor_->getApplicationLimit();) {
        const WDTApplicationData app = kept_.at(i);
        if (isWatched(app.getName())) {
            ++i;  // a name listed again: stays kept
            continue;
        }
        monitor_->addOrOverrideApplication(app.getName().toStdString(), app.getPath().toStdString(),
                                           app.getTimeOutValue(), app.getFailureMax(),
                                           app.getMonitoringEnabled() && !allOff, app.getLedMonitoringEnabled());
        const QList<Wdt_Application> now = monitor_->getAppsList();
        if (now.size() <= watched.size()) {
            ++i;  // not taken: stays kept
            continue;
        }
        watched = now;
        kept_.removeAt(i);
        qInfo().noquote() << "Application" << app.getName() << "of the stored list is watched now";
    }
}

void WDTApplicationManager::storeIfChanged(const QList<WDTApplicationData>& list) {
    auto* store = data::XMLReadWriteController::Inst();
    if (sameStoredSettings(list, store->getXMLAppData())) return;
    store->setXmlAppData(list);
    // The window goes on while the list is checked and written; the change
    // shows as made, and goes back if the file refuses it.
    store->saveList(XMLFileType::WDT_APPLICATION, [this](bool written) {
        if (!written) listNotSaved();
    });
}

// The store holds what the file holds again.
void WDTApplicationManager::listNotSaved() {
    if (!monitor_) return;
    qWarning("Application list not saved: the monitor goes back to the stored list");
    restoreStored();
    const QList<WDTApplicationData> list = publishedList();
    freeApplist();
    emit notifyListNotSaved();
    emit notifySetAppMonitorListData(list);
}

// What the next start would watch is what runs now: the watcher goes back
// to the stored list (the entries it took of it), so the page shows that.
void WDTApplicationManager::restoreStored() {
    const StoredApplications stored =
        splitStoredApplications(data::XMLReadWriteController::Inst()->getXMLAppData(), monitor_->getApplicationLimit());
    for (const Wdt_Application& app : monitor_->getAppsList()) {
        WDTApplicationData data;
        data.setApp(app);
        const bool keep = std::any_of(stored.watched.cbegin(), stored.watched.cend(),
                                      [&](const WDTApplicationData& s) { return s.getName() == data.getName(); });
        if (!keep) monitor_->removeApplication(data.getName().toStdString());
    }
    for (const WDTApplicationData& app : stored.watched)
        monitor_->addOrOverrideApplication(app.getName().toStdString(), app.getPath().toStdString(),
                                           app.getTimeOutValue(), app.getFailureMax(), app.getMonitoringEnabled(),
                                           app.getLedMonitoringEnabled());
    kept_ = stored.kept;
}

void WDTApplicationManager::freeApplist() {
    if (!monitor_) return;
    monitor_->freeApplist();
    qInfo("END");
}

}  // namespace appMonitor
