#include "WDTApplicationManager.h"

#include <QDebug>
#include <QtGlobal>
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
    getApplist();
}

void WDTApplicationManager::stopMonitoringAll(int monitoringEnabled) {
    if (!monitor_) return;
    monitor_->stopMonitorAll(monitoringEnabled);
    getApplist();
}

void WDTApplicationManager::removeApplicationDatas(QList<appMonitor::WDTApplicationData>& list) {
    if (!monitor_) return;
    for (const auto& appData : list) monitor_->removeApplication(appData.getName().toStdString());
    getApplist();
}

void WDTApplicationManager::getApplist() {
    if (!monitor_) return;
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
    freeApplist();
    storeIfChanged(list + kept_);
    emit notifySetAppMonitorListData(list);
}

void WDTApplicationManager::storeIfChanged(const QList<WDTApplicationData>& list) {
    auto* store = data::XMLReadWriteController::Inst();
    const QList<WDTApplicationData> before = store->getXMLAppData();
    if (sameStoredSettings(list, before)) return;
    store->setXmlAppData(list);
    // Not written: held as it was, so the next change tries again.
    if (!store->writeXML(XMLFileType::WDT_APPLICATION)) store->setXmlAppData(before);
}

void WDTApplicationManager::freeApplist() {
    if (!monitor_) return;
    monitor_->freeApplist();
    qInfo("END");
}

}  // namespace appMonitor
