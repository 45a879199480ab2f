// The failover GUI cache: the lists the failover page and the tray share.
#pragma once

#include <QList>
#include <QObject>

#include "HeartBeatMonitor.h"

namespace playerfailover {

class AppPlayerfailovercontroller : public QObject {
    Q_OBJECT
public:
    // Made on the first call, in the GUI thread.
    static AppPlayerfailovercontroller* getInst();

signals:
    // The partners the failover page has just drawn; empty when failover
    // is off.
    void SystraySetHeartBeatMonitorList(QList<HeartBeatMonitor> list);
};

}  // namespace playerfailover
