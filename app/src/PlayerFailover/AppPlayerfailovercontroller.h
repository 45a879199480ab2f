// panelapp's holder of the service's three failover lists (devices,
// heartbeat monitor list, heartbeat sender list): keeps the latest copy of
// each and announces every arrival; relays the page's tray summary.
#pragma once

#include <QList>
#include <QObject>

#include "HeartBeatMonitor.h"
#include "KYBDetail.h"
#include "common/paired_info.h"

class servicemanager;

namespace playerfailover {

class AppPlayerfailovercontroller : public QObject {
    Q_OBJECT
public:
    // Made on the first call, in the GUI thread.
    static AppPlayerfailovercontroller* getInst();
    AppPlayerfailovercontroller() = default;

    // The service link's lists in, the requests out (once per link).
    void connectServiceLink(servicemanager* link);
    // Asks the service for the three lists, in this order.
    void init();

    QList<KYBDetail> kybList() const { return kybList_; }
    QList<PairedInfoStruct> heartBeatMonitorList() const { return monitorList_; }
    QList<int> heartBeatSenderList() const { return senderList_; }

signals:
    void getKybList();
    void getHeartBeatMonitorList();
    void getHeartBeatSenderList();
    void kybListChanged(QList<KYBDetail> list);
    void heartBeatMonitorListChanged(QList<PairedInfoStruct> list);
    void heartBeatSenderListChanged(QList<int> list);
    // The partners the failover page has just drawn; empty when failover
    // is off.
    void SystraySetHeartBeatMonitorList(QList<HeartBeatMonitor> list);

public slots:
    void setKybList(QList<KYBDetail> list);
    void setHeartBeatMonitorList(QList<PairedInfoStruct> list);
    void setHeartBeatSenderList(QList<int> list);
    void setSystrayMonitorList(QList<HeartBeatMonitor> list);

private:
    QList<KYBDetail> kybList_;
    QList<PairedInfoStruct> monitorList_;
    QList<int> senderList_;
    QList<servicemanager*> links_;
};

}  // namespace playerfailover
