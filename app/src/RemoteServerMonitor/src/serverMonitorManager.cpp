/*
 * Passes each edit of the monitored list through the same path: the worker changes its list, then
 * updateServerMonitorXML() hands that list to the store, announces it and asks for the write. A
 * refused write runs the path backwards, from the store to the worker and out to the listeners.
 * The list edits do nothing while no worker is set. The patterns that classify a name are compiled
 * in the constructor and only read after that.
 */
#include "serverMonitorManager.h"

#include <QDebug>

#include "serverMonitoring.h"
#include "server_list_store.h"

namespace serverMonitor {

namespace {

// Add-server dialog, table model and worker all classify names by these.
const char* const kPlainIpv4 =
    R"re(^(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$)re";
const char* const kWebAddress =
    R"re(((http|https)://)(www.)|(www.)|((http|https)://)|(.com)?[a-zA-Z0-9@:%._\+~#?&//=]{2,256}\.[a-z]{2,6}\b([-a-zA-Z0-9@:%._\+~#?&//=]*))re";
const char* const kWebIpv4 =
    R"re(((http|https)://)(www.)|(www.)|((http|https)://)?(([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5]))re";
// Asks for dotted digits only, with a port or without, so checkServer() tries the plain form
// first.
const char* const kIpv4WithPort = R"re(\b(?:\d{1,3}\.){3}\d{1,3}\b)re";

}  // namespace

ServerMonitorManager* ServerMonitorManager::Inst() {
    static ServerMonitorManager manager(settingsStoreServerList());
    return &manager;
}

ServerMonitorManager::ServerMonitorManager(ServerListStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      plainIpv4_(QString::fromLatin1(kPlainIpv4)),
      webAddress_(QString::fromLatin1(kWebAddress)),
      webIpv4_(QString::fromLatin1(kWebIpv4)),
      ipv4WithPort_(QString::fromLatin1(kIpv4WithPort)) {
    // Compiled here, once: the worker's checks match from pool threads.
    for (const QRegularExpression* pattern : {&plainIpv4_, &webAddress_, &webIpv4_, &ipv4WithPort_})
        pattern->optimize();
}

void ServerMonitorManager::setServerMonitor(ServerMonitor* worker) { worker_ = worker; }

void ServerMonitorManager::updateServerMonitorXML() {
    if (!worker_) return;
    // listToStore() includes the servers beyond the watched ones, so a save keeps them in the
    // file; listeners get the watched ones alone.
    store_.setServers(worker_->listToStore());
    emit notifySetServerMonitorListData(worker_->getAddedServerList());
    store_.write([this](bool written) {
        // The answer may come after setServerMonitor() has taken the worker away, so worker_ is
        // tested again.
        if (written || !worker_) return;
        // The next start watches what the file holds (the store holds it
        // again): so does the worker now, and the page shows that instead
        // of an edit it would lose.
        qWarning() << "Server list could not be written: the worker goes back to the stored list";
        worker_->restoreWatched(store_.servers());
        emit notifyListNotSaved();
        emit notifySetServerMonitorListData(worker_->getAddedServerList());
    });
}

void ServerMonitorManager::updateServerData(ServerMonitorStruct serverData) {
    if (!worker_) return;
    worker_->AddNewServer(serverData.serverName, QString(), serverData.refreshInterval, serverData.monitoringEnabled);
    updateServerMonitorXML();
}

void ServerMonitorManager::removeServerData(ServerMonitorStruct serverData) {
    if (!worker_) return;
    worker_->removeServer(serverData);
    updateServerMonitorXML();
}

void ServerMonitorManager::removeServerDatas(QList<ServerMonitorStruct>& serverDatas) {
    if (!worker_) return;
    // The whole batch shares one announcement and one write.
    for (const ServerMonitorStruct& s : serverDatas) worker_->removeServer(s);
    updateServerMonitorXML();
}

void ServerMonitorManager::showData() {
    if (!worker_) return;
    emit notifySetServerMonitorListData(worker_->getAddedServerList());
}

void ServerMonitorManager::setServerMonitoringFlag(int index, bool flag) {
    setServerMonitoringFlag(QList<int>{index}, flag);
}

void ServerMonitorManager::setServerMonitoringFlag(QList<int> IndexList, bool flag) {
    if (!worker_) return;
    // Switching a flag moves no entry, so the remaining indexes stay valid through the loop.
    for (int index : IndexList) worker_->setServerMonitoring(index, flag);
    updateServerMonitorXML();
}

bool ServerMonitorManager::isServerNameIP(QString IP) { return plainIpv4_.match(IP).hasMatch(); }

bool ServerMonitorManager::isServerNameIsWebPage(QString serverName) {
    if (webAddress_.match(serverName).hasMatch()) return true;
    if (!serverName.contains(QLatin1String("http"))) return false;
    return webIpv4_.match(serverName).hasMatch();
}

bool ServerMonitorManager::isIpAddressWithPort(QString str) { return ipv4WithPort_.match(str).hasMatch(); }

}  // namespace serverMonitor
