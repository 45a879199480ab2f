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
#include "discovery_deps.h"
#include "kyb_edid_info.h"
#include "multicast_sender.h"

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
    // A heartbeat of a listed key counted, from `from`, heard on the
    // players' subnet of mask `heardMask`. The key's records may change its
    // entry only from where it beats (see onKYBInfoRecived). Any thread.
    void heardBeat(const QByteArray& key, quint32 from, quint32 heardMask);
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
    // Takes off the list the devices neither announcing nor beating for the
    // age-out time; under the list lock.
    bool dropSilentDevices();
    QSet<QByteArray> pairedKeys();
    qint64 nowMs() const { return deps_.clockMs(); }
    // Under the list lock: whether a record of the listed paired `key`
    // from `from` may change its entry (from the listed address) or move
    // it (from another).
    bool mayRewrite(const QByteArray& key, quint32 from) const;
    // Under the list lock: the line and the push of replaced records.
    void tellReplaced(quint32 namedIp, int count);
    logger::LineThrottle::Clock::time_point lineTime() const {
        return logger::LineThrottle::Clock::time_point(std::chrono::milliseconds(nowMs()));
    }

    DiscoveryDeps deps_;
    QThread senderThread_;
    QThread receiverThread_;
    QPointer<MulticastSender> sender_;
    QPointer<MulticastReceiver> receiver_;
    QList<ConfigKYBDetail> list_;
    QHash<QByteArray, qint64> lastHeard_;  // by key: when its own announcement last came
    logger::LineThrottle heldLog_{std::chrono::minutes(1), 256};  // under the list lock
    logger::LineThrottle listFullLog_;     // a flood of new keys: one line a second
    // Where a listed key last beat (one address a key): a heartbeat from
    // elsewhere takes the place only once this one has not beaten for the
    // hold, or when it was heard off the subnet and the new one on it, so
    // no number of other addresses pushes a live partner's out. Under the
    // list lock.
    struct Beat {
        quint32 from = 0;
        quint32 mask = 0;
        qint64 at = 0;          // milliseconds
        quint32 listedFrom = 0;  // the listed address when it beat on the subnet itself
    };
    QHash<QByteArray, Beat> beats_;
    // Replaced records: one line and one list push a period in all; moved
    // entries: one line a second; incorrect connections: one desktop
    // notice a second.
    logger::LineThrottle replacedLines_;
    logger::LineThrottle movedLines_;
    logger::LineThrottle incorrectNotices_;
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
