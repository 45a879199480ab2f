/*
 * Passes the failover lists between the service link and the pages. Requests leave as signals
 * wired to the link, and the answers arrive in setters that store a list before announcing it, so
 * a handler that reads the getter finds the list it was just sent. init() only emits, so a link
 * has to be connected first or the requests reach nobody.
 */
#include "AppPlayerfailovercontroller.h"

#include "servicemanager.h"

namespace playerfailover {

AppPlayerfailovercontroller* AppPlayerfailovercontroller::getInst() {
    static AppPlayerfailovercontroller instance;
    return &instance;
}

void AppPlayerfailovercontroller::connectServiceLink(servicemanager* link) {
    // A second set of connections to the same link would deliver every list twice and send every
    // request twice.
    if (!link || links_.contains(link)) return;
    links_.append(link);
    connect(link, &servicemanager::notifyKybListChanged, this, &AppPlayerfailovercontroller::setKybList);
    connect(link, &servicemanager::notifyHeartBeatMonitorList, this,
            &AppPlayerfailovercontroller::setHeartBeatMonitorList);
    connect(link, &servicemanager::notifyHeartBeatSenderList, this,
            &AppPlayerfailovercontroller::setHeartBeatSenderList);
    connect(this, &AppPlayerfailovercontroller::getKybList, link, &servicemanager::getKybList);
    connect(this, &AppPlayerfailovercontroller::getHeartBeatMonitorList, link,
            &servicemanager::getHeartBeatMonitorList);
    connect(this, &AppPlayerfailovercontroller::getHeartBeatSenderList, link, &servicemanager::getHeartBeatSenderList);
    // Forgets a destroyed link, so that a new one which happens to get the same address is not
    // taken for already connected.
    connect(link, &QObject::destroyed, this, [this, link] { links_.removeAll(link); });
}

void AppPlayerfailovercontroller::init() {
    emit getKybList();
    emit getHeartBeatMonitorList();
    emit getHeartBeatSenderList();
}

void AppPlayerfailovercontroller::setKybList(QList<KYBDetail> list) {
    kybList_ = std::move(list);
    emit kybListChanged(kybList_);
}

void AppPlayerfailovercontroller::setHeartBeatMonitorList(QList<PairedInfoStruct> list) {
    monitorList_ = std::move(list);
    emit heartBeatMonitorListChanged(monitorList_);
}

void AppPlayerfailovercontroller::setHeartBeatSenderList(QList<int> list) {
    senderList_ = std::move(list);
    emit heartBeatSenderListChanged(senderList_);
}

void AppPlayerfailovercontroller::setSystrayMonitorList(QList<HeartBeatMonitor> list) {
    emit SystraySetHeartBeatMonitorList(list);
}

}  // namespace playerfailover
