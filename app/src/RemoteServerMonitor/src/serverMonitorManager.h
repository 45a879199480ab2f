// The one front door to the list of monitored servers: pages ask it for
// list changes, it forwards them to the worker, writes the list to the
// settings store and announces the new list. It also owns the rules that
// tell a web address, a plain IPv4 address and an address with a port.
#pragma once

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include "server_monitor_struct.h"

namespace serverMonitor {

class ServerListStore;
class ServerMonitor;

class ServerMonitorManager : public QObject {
    Q_OBJECT
public:
    // The process's manager (on the settings store), made on first use.
    static ServerMonitorManager* Inst();

    // A manager on a store of the caller's (which outlives it).
    explicit ServerMonitorManager(ServerListStore& store, QObject* parent = nullptr);

    // The worker whose list this manager changes; not owned.
    void setServerMonitor(ServerMonitor* worker);

    // Announces the worker's list and saves it (off the window's thread); a
    // refused save later puts the worker back to the stored list and
    // announces that.
    void updateServerMonitorXML();

signals:
    void notifySetServerMonitorListData(QList<ServerMonitorStruct> list);
    // The server list file refused a change (its save answers after the
    // change was announced): the list announced next is the stored one.
    void notifyListNotSaved();
    void signalNetworkLEDStatusChanged(QList<ServerMonitorStruct> list);

public slots:
    void updateServerData(ServerMonitorStruct serverData);
    void removeServerData(ServerMonitorStruct serverData);
    void removeServerDatas(QList<ServerMonitorStruct>& serverDatas);
    void showData();
    void setServerMonitoringFlag(int index, bool flag);
    void setServerMonitoringFlag(QList<int> IndexList, bool flag);
    bool isServerNameIP(QString IP);
    bool isServerNameIsWebPage(QString serverName);
    bool isIpAddressWithPort(QString str);

private:
    ServerListStore& store_;
    ServerMonitor* worker_ = nullptr;
    const QRegularExpression plainIpv4_;
    const QRegularExpression webAddress_;
    const QRegularExpression webIpv4_;
    const QRegularExpression ipv4WithPort_;
};

}  // namespace serverMonitor
