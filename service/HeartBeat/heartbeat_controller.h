// The watch over the paired peers: owns the heartbeat receiver and sender
// (a thread each), keeps the peers to watch and the peers to send to,
// checks every cycle whether a watched peer has been silent too long and
// then has the display switched to HDMI port 2 (back to port 1 once it is
// heard again). Also drives the heartbeat LED, the desktop's network-down
// notice and the paired-status record.
//
// Locks: discovery's list lock, the pairing controller's, then lock_, then
// the sender's mutex. A check fetches the device list before taking lock_.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <memory>

#include "common/kyb_detail.h"
#include "common/log_throttle.h"
#include "common/paired_info.h"
#include "heartbeat_deps.h"
#include "heartbeat_message_receiver.h"
#include "heartbeat_message_sender.h"
#include "wmi/led_data.h"

namespace heartbeat {

class HeartBeatController : public QObject {
    Q_OBJECT

public:
    // The service's, made on first use with the service's dependencies.
    static HeartBeatController* getInst();

    explicit HeartBeatController(HeartBeatDeps deps, QObject* parent = nullptr);
    ~HeartBeatController() override;

    void init(int ports);
    // These two, called from another thread, are queued to the controller's.
    void StartHeartBeatSender(char* key);
    void kybIpRefresh();
    void setHeartBeatSendStatus(bool send);
    bool getHeartBeatSendStatus() const;
    void setHeartBeatSenderList(const QList<int>& ips);
    QList<int> senderList() const;
    void setHeartBeatMonitoringIPlist(const QList<PairedInfoStruct>& list);
    void setPairedInfoMap(QMap<QString, QString> map);
    void HeartBeatMonitoringList();
    int getIndexOfHeartBEatMonitor(const QString& key) const;
    bool IsNetPresent() const;
    bool IsFirstHeartbeat() const { return firstHeartbeat_; }
    bool IsSwitchDone(QString& key);
    void ChangeSwitchFlag(const QString& key, bool done);
    // `say`: write its lines (a silent peer's check writes them with its own line).
    bool IsPersistentEnable(QString& key, bool say = true);
    void sendPairedKYBStatus(int status, QString key);
    void UpdateKYBDownStatus(const QString& key, quint64 elapsed);
    void invokeHeartBeatAmberColor(LED_COLOR color);

    bool isInitialised() const { return initHeartbeatControllerFlag_; }
    HeartBeatMessageSender* sender() const { return sender_.data(); }
    HeartBeatMessageReceiver* receiver() const { return receiver_.data(); }
    QList<PairedInfoStruct> monitoringList() const;
    bool checkTimerActive() const { return checkTimer_.isActive(); }

signals:
    void notifyHeartBeatMonitoringIPlist(QList<PairedInfoStruct> list);
    void notifyHeartBeatSenderIPlist(QList<int> list);
    void notifyKybIsDown(QString key);
    void notifySwitchToPort1();
    void notifyNetworkConnectionDown();
    void notifyWmiChangeLED_C_Color(LED_COLOR color);

public slots:
    // Counts only when `from` (0: the caller vouches for it) was heard from
    // the players' network (`heardMask`: the mask of its subnet; 0: not).
    void onHeartBeatMessageReceived(QString key, quint32 from = 0, quint32 heardMask = 0);
    void checkKYBLive();
    void getHeartBeatSenderList();

private:
    qint64 now() const { return deps_.clock->monotonicSeconds(); }
    // Ends a thread within the wait; one that is still running is left
    // alone (never deleted while it runs) and false is returned.
    bool stopThread(QThread& thread);

    HeartBeatDeps deps_;
    bool firstHeartbeat_ = true;
    QPointer<HeartBeatMessageSender> sender_;
    QPointer<HeartBeatMessageReceiver> receiver_;
    QList<PairedInfoStruct> monitoring_;
    QList<int> senderIps_;
    QMap<QString, qint64> lastSeen_;  // monotonic seconds
    QMap<QString, bool> switchDone_;
    std::unique_ptr<QThread> receiverThread_;
    std::unique_ptr<QThread> senderThread_;
    mutable QMutex lock_;
    QMap<QString, QString> pairMap_;
    QTimer checkTimer_;
    bool initHeartbeatControllerFlag_ = false;
    logger::LineThrottle silentLines_;  // " heartBeat not recevied": a line a second
    // Copies fetched at the start of a check.
    QList<ConfigKYBDetail> checkKybList_;
    ConfigKYBDetail checkOwn_;
};

}  // namespace heartbeat
