// Looks at the network links once a second: whether any link is usable,
// and the state and address of each labelled port (LAN#1, LAN#2, wireless).
#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace networkmonitor {

class NetworkMonitor : public QObject {
    Q_OBJECT
public:
    // The process's monitor, made (and ticking) on first use.
    static NetworkMonitor* getInst();

    explicit NetworkMonitor(QObject* parent = nullptr);
    ~NetworkMonitor() override;

    bool getLAN1NetworkStatus() const { return lan1_; }
    bool getLAN2NetworkStatus() const { return lan2_; }
    bool getWIFINetworkStatus() const { return wifi_; }

signals:
    void notifyNetworkHeartbeatLive();
    void notifyNetworkHeartBeatFailure();
    void notifyEthernet1ConnectStatus(bool up, QString label, QString address);
    void notifyWirelessConnectStatus(bool up, QString label, QString address);
    void notifyEthernet2ConnectStatus(bool up, QString label, QString address);

public slots:
    void NetworkHeartbeatTickTimer();

private:
    QTimer* timer_;
    bool lan1_ = false;
    bool lan2_ = false;
    bool wifi_ = false;
};

}  // namespace networkmonitor
