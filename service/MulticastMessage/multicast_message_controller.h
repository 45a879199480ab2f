// The process's discovery: announces the device through the sender (its
// own thread, created once), listens through a receiver (its own thread,
// rebuilt on every start), keeps the device list with the own record at
// position 0 and restarts the receiver when the link has been silent.
//
// Locks: the list lock (recursive: the list signals go out while it is held
// and directly connected slots read the list again), then the sender's
// mutex. The stop lock keeps two stops from overlapping.
#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QThread>
#include <QTimer>
#include <memory>

#include "common/kyb_detail.h"
#include "common/log_throttle.h"
#include "common/multicast_receiver.h"
#include "common/paired_info.h"
#include "common/per_source_log_gate.h"
#include "discovery_deps.h"
#include "kyb_edid_info.h"
#include "multicast_sender.h"
#include "replaced_gate.h"

namespace multicast {

class MulticastMessageController : public QObject {
    Q_OBJECT

public:
    // The service's, made on first use with the service's dependencies.
    static MulticastMessageController* getInst();

    explicit MulticastMessageController(DiscoveryDeps deps, QObject* parent = nullptr);
    ~MulticastMessageController() override;

    void init(bool ownFirst);
    void kybIpRefresh(bool clearList);
    void UpdateKYBInfo();
    QList<ConfigKYBDetail> getKybList() const;
    // Whether `ip` announced the paired key within the announcer time: a
    // device's heartbeats count from there too (a partner of an earlier
    // build beats from whichever address the system picks, a moved one
    // from its new address before its entry follows). Any thread.
    bool announcedFrom(const QByteArray& key, quint32 ip) const;
    // Every address that announced a paired key within the announcer time
    // (a few a key): the heartbeats go there too, so a partner whose entry
    // another host holds still hears this device. Any thread.
    QList<quint32> pairedAnnouncers() const;
    void setHeartBeatStatus(const PairedInfoStruct& status);
    void refreshMulticastSender();
    // Filled in once the pairing controller exists.
    void setPairingRefresh(std::shared_ptr<PairingRefresh> pairing);

    bool isInitialised() const { return initMulticastControllerFlag_; }
    MulticastReceiver* receiver() const { return receiver_.data(); }
    MulticastSender* sender() const { return sender_.data(); }
    bool refreshTimerActive() const { return refreshTimer_.isActive(); }

signals:
    void notifyKybListChanged();
    void IncorrectConnection();
    void notifyMulticastKYBListChanged(QList<ConfigKYBDetail> list);
    void signalConfigState(int state);

public slots:
    void onKYBInfoRecived(ConfigKYBDetail nucinfo);
    void refreshConnection();
    void onWMICallExecutedForKYBInfo();
    void clearMulticastList();
    void slotConfigToolState(int state);

private:
    ConfigKYBDetail buildOwnRecord();
    void emitListChanged();
    void stopReceiverThread();
    // Takes off the list the devices not heard for the age-out time; under
    // the list lock.
    bool dropSilentDevices();
    QSet<QByteArray> pairedKeys();
    qint64 nowMs() const { return deps_.clockMs(); }
    // Under the list lock: `ip` announced `key`, a paired device's.
    void noteAnnouncer(const QByteArray& key, quint32 ip, const QSet<QByteArray>& paired);
    // Under the list lock: the line and the push of replaced records, at
    // most once a period per source.
    void tellReplaced(quint32 namedIp, int count);

    DiscoveryDeps deps_;
    QThread senderThread_;
    QThread receiverThread_;
    QPointer<MulticastSender> sender_;
    QPointer<MulticastReceiver> receiver_;
    QList<ConfigKYBDetail> list_;
    QHash<QByteArray, qint64> lastHeard_;  // by key: when its own announcement last came
    PerSourceLogGate heldLog_;             // under the list lock
    logger::LineThrottle listFullLog_;     // a flood of new keys: one line a second
    struct Announcer {
        quint32 ip;
        qint64 at;
    };
    QHash<QByteArray, QList<Announcer>> announcers_;  // paired keys only, under the list lock
    ReplacedGate replacedGate_;                       // under the list lock
    mutable QRecursiveMutex listMutex_;
    QMutex stopMutex_;
    QMutex ownMutex_;  // the builder is used by the main and the WMI worker thread
    playerfailover::KYBEDIDInfo own_;
    QByteArray ownKey_;
    QTimer refreshTimer_;
    bool ownInfoReady_ = false;
    bool senderCreated_ = false;
    bool initMulticastControllerFlag_ = false;
    std::shared_ptr<PairingRefresh> pairing_;
    QMutex pairingMutex_;
};

}  // namespace multicast
