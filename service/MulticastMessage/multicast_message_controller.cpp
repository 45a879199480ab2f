#include "multicast_message_controller.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <cstring>
#include <thread>

#include "common/record_metatypes.h"
#include "kyb_list_merge.h"

namespace multicast {

MulticastMessageController* MulticastMessageController::getInst() {
    static MulticastMessageController instance{DiscoveryDeps{}};
    return &instance;
}

MulticastMessageController::MulticastMessageController(DiscoveryDeps deps, QObject* parent)
    : QObject(parent),
      deps_(std::move(deps)),
      replacedGate_(qint64(deps_.timing.replacedPeriod.count())),
      own_(deps_.ownRecord, nullptr),
      pairing_(deps_.pairing) {
    registerRecordMetaTypes();
    if (!deps_.clockMs && deps_.clock) deps_.clockMs = [clock = deps_.clock] { return clock() * 1000; };
    if (!deps_.clockMs)
        deps_.clockMs = [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        };
    if (!deps_.clock) deps_.clock = &steadySeconds;
    if (!deps_.sink) deps_.sink = &makeUdpAnnouncementSink;
    refreshTimer_.setInterval(static_cast<int>(deps_.timing.refreshInterval.count()));
    ownKey_ = QByteArray(own_.getKyb().key);
}

MulticastMessageController::~MulticastMessageController() {
    refreshTimer_.stop();
    if (sender_) sender_->setThreadlive(false);
    senderThread_.quit();
    if (!senderThread_.wait(static_cast<unsigned long>(deps_.timing.threadWait.count()) * 2))
        qWarning("Multicast sender thread did not finish");
    stopReceiverThread();
    // Objects whose deferred deletion never ran (a thread never started).
    delete sender_.data();
    delete receiver_.data();
    qInfo("END");
}

void MulticastMessageController::setPairingRefresh(std::shared_ptr<PairingRefresh> pairing) {
    QMutexLocker lock(&pairingMutex_);
    pairing_ = std::move(pairing);
}

ConfigKYBDetail MulticastMessageController::buildOwnRecord() {
    QMutexLocker lock(&ownMutex_);
    return own_.getKyb();
}

void MulticastMessageController::emitListChanged() {
    emit notifyKybListChanged();
    emit notifyMulticastKYBListChanged(list_);
}

void MulticastMessageController::init(bool ownFirst) {
    if (initMulticastControllerFlag_) return;
    auto* receiver = new MulticastReceiver(deps_.receiver, deps_.clock);
    receiver_ = receiver;
    receiver->moveToThread(&receiverThread_);
    receiver->SetKYBIp(buildOwnRecord());
    connect(&receiverThread_, &QThread::started, receiver, &MulticastReceiver::createMulitcastReciever);
    connect(&receiverThread_, &QThread::finished, receiver, &QObject::deleteLater);
    connect(receiver, &MulticastReceiver::notifyKYBInfoRecived, this, &MulticastMessageController::onKYBInfoRecived,
            Qt::DirectConnection);
    if (ownFirst) {
        QMutexLocker lock(&listMutex_);
        list_.clear();
        list_.append(buildOwnRecord());
    }
    receiverThread_.start();

    if (!senderCreated_) {
        SenderOptions options{deps_.timing.sendStep, deps_.ownRecord.hostName, deps_.ownRecord.interfaces};
        auto* sender = new MulticastSender(deps_.sink(), options);
        sender_ = sender;
        sender->moveToThread(&senderThread_);
        connect(&senderThread_, &QThread::started, sender, &MulticastSender::sendDatagram);
        connect(&senderThread_, &QThread::finished, sender, &QObject::deleteLater);
        // Direct: the send loop holds the sender's thread, so a queued state
        // would wait for the loop to end; the slot takes the sender's mutex.
        connect(this, &MulticastMessageController::signalConfigState, sender, &MulticastSender::slotConfigState,
                Qt::DirectConnection);
        senderThread_.start();
        senderCreated_ = true;
    }

    refreshTimer_.setInterval(static_cast<int>(deps_.timing.refreshInterval.count()));
    connect(&refreshTimer_, &QTimer::timeout, this, &MulticastMessageController::refreshConnection,
            Qt::UniqueConnection);
    if (ownInfoReady_) {
        if (sender_) sender_->SetKYBInfo(buildOwnRecord());
        refreshTimer_.start();
    }
    if (ownFirst) {
        QMutexLocker lock(&listMutex_);
        emitListChanged();
    }
    initMulticastControllerFlag_ = true;
}

void MulticastMessageController::stopReceiverThread() {
    if (receiver_) disconnect(receiver_.data(), &MulticastReceiver::notifyKYBInfoRecived, this, nullptr);
    if (!receiverThread_.isRunning()) return;
    receiverThread_.quit();
    std::this_thread::sleep_for(deps_.timing.receiverStopPause);
    // The receiver thread only runs its event loop, so it ends once asked;
    // it is never ended by force, as it may hold the list lock.
    if (!receiverThread_.wait(static_cast<unsigned long>(deps_.timing.threadWait.count())))
        qWarning("Multicast receiver thread did not finish in time");
}

void MulticastMessageController::kybIpRefresh(bool clearList) {
    if (!initMulticastControllerFlag_) return;
    if (clearList) {
        QMutexLocker lock(&listMutex_);
        list_.clear();
        emitListChanged();
    }
    disconnect(&refreshTimer_, &QTimer::timeout, this, &MulticastMessageController::refreshConnection);
    refreshTimer_.stop();
    QMutexLocker stop(&stopMutex_);
    if (receiver_) stopReceiverThread();
    if (clearList) {
        QMutexLocker lock(&listMutex_);
        list_.clear();
        emitListChanged();
    }
    std::this_thread::sleep_for(deps_.timing.stopSettle);
    initMulticastControllerFlag_ = false;
}

void MulticastMessageController::refreshConnection() {
    {
        QMutexLocker lock(&listMutex_);
        const bool dropped = dropSilentDevices();
        // Replacements held back from a source not heard since go out too.
        const int held = replacedGate_.takeAll(nowMs());
        if (held) qInfo("kyb list is changed (%d held back since the last such lines)", held);
        if (dropped || held) emitListChanged();
    }
    if (receiver_ && receiver_->getLastMessageTimeStamp() > deps_.timing.silenceSeconds) {
        qInfo("Refreshing Multicast Connection");
        kybIpRefresh(false);
        init(false);
    }
}

QSet<QByteArray> MulticastMessageController::pairedKeys() {
    std::shared_ptr<PairingRefresh> pairing;
    {
        QMutexLocker lock(&pairingMutex_);
        pairing = pairing_;
    }
    return pairing ? pairing->pairedKeys() : QSet<QByteArray>{};
}

bool MulticastMessageController::dropSilentDevices() {
    const qint64 now = deps_.clock();
    const qint64 limit = qMax<qint64>(1, deps_.timing.refreshInterval.count() * deps_.timing.ageOutIntervals / 1000);
    bool dropped = false;
    for (qsizetype i = list_.size() - 1; i >= 0; --i) {
        const QByteArray key(list_[i].key, qsizetype(::strnlen(list_[i].key, sizeof list_[i].key)));
        if (key == ownKey_) continue;
        const auto heard = lastHeard_.constFind(key);
        if (heard == lastHeard_.constEnd()) {
            lastHeard_.insert(key, now);  // listed before anything was heard: from now on
            continue;
        }
        if (now - *heard < limit) continue;
        qInfo("Device [%s] not heard for %lld s: off the list", qPrintable(QHostAddress(list_[i].ip).toString()),
              static_cast<long long>(now - *heard));
        lastHeard_.erase(heard);
        list_.removeAt(i);
        dropped = true;
    }
    // Keys of entries gone otherwise (replaced, made room, list cleared).
    if (lastHeard_.size() > list_.size()) {
        QSet<QByteArray> listed;
        for (const ConfigKYBDetail& e : list_) listed.insert(QByteArray(e.key, qsizetype(::strnlen(e.key, sizeof e.key))));
        lastHeard_.removeIf([&](const auto& entry) { return !listed.contains(entry.key()); });
    }
    return dropped;
}

void MulticastMessageController::noteAnnouncer(const QByteArray& key, quint32 ip, const QSet<QByteArray>& paired) {
    // A few addresses a key: a host cycling addresses with a paired key
    // pushes out its own oldest.
    constexpr qsizetype kPerKey = 8;
    const qint64 now = deps_.clock();
    announcers_.removeIf([&](const auto& e) { return !paired.contains(e.key()); });
    QList<Announcer>& list = announcers_[key];
    list.removeIf([&](const Announcer& a) { return a.ip == ip || now - a.at >= deps_.timing.announcerSeconds; });
    if (list.size() >= kPerKey) list.removeFirst();
    list.append({ip, now});
}

bool MulticastMessageController::announcedFrom(const QByteArray& key, quint32 ip) const {
    QMutexLocker lock(&listMutex_);
    const auto it = announcers_.constFind(key);
    if (it == announcers_.constEnd()) return false;
    const qint64 now = deps_.clock();
    for (const Announcer& a : *it)
        if (a.ip == ip && now - a.at < deps_.timing.announcerSeconds) return true;
    return false;
}

QList<quint32> MulticastMessageController::pairedAnnouncers() const {
    QMutexLocker lock(&listMutex_);
    QList<quint32> out;
    const qint64 now = deps_.clock();
    for (const QList<Announcer>& list : announcers_)
        for (const Announcer& a : list)
            if (now - a.at < deps_.timing.announcerSeconds && !out.contains(a.ip)) out.append(a.ip);
    return out;
}

void MulticastMessageController::tellReplaced(quint32 namedIp, int count) {
    qInfo("kyb list is changed, kyb ip[%s] (%d since the last such line)", qPrintable(QHostAddress(namedIp).toString()),
          count);
    emitListChanged();
}

void MulticastMessageController::onKYBInfoRecived(ConfigKYBDetail nucinfo) {
    // Asked before the list lock: the pairing controller takes its own.
    const QSet<QByteArray> paired = pairedKeys();
    QMutexLocker lock(&listMutex_);
    const bool aged = dropSilentDevices();
    const QByteArray key(nucinfo.key, qsizetype(::strnlen(nucinfo.key, sizeof nucinfo.key)));
    // A paired key's listed address that has stopped announcing: its entry
    // may follow the key to the address announcing it now.
    QSet<QByteArray> movable;
    if (paired.contains(key) && nucinfo.ip != 0) {
        for (const ConfigKYBDetail& e : std::as_const(list_)) {
            if (e.ip == 0 || e.ip == nucinfo.ip || QByteArray(e.key, qsizetype(::strnlen(e.key, sizeof e.key))) != key)
                continue;
            const auto heard = lastHeard_.constFind(key);
            if (heard != lastHeard_.constEnd() && deps_.clock() - *heard >= deps_.timing.moveAfterSeconds)
                movable.insert(key);
        }
    }
    const MergeOutcome out = mergeKybRecord(list_, nucinfo, ownKey_, deps_.maxOtherDevices, paired, movable);
    if (out.action != MergeOutcome::Ignored && out.action != MergeOutcome::DroppedListFull &&
        out.action != MergeOutcome::HeldAtListedAddress)
        lastHeard_.insert(key, deps_.clock());
    if (out.action != MergeOutcome::Ignored && paired.contains(key)) noteAnnouncer(key, nucinfo.ip, paired);
    for (int i = 0; i < out.incorrectConnections; ++i) emit IncorrectConnection();
    if (out.madeRoom)
        qWarning("Device list full, [%s] taken off for paired device [%s]",
                 qPrintable(QHostAddress(out.removedIp).toString()), qPrintable(QHostAddress(nucinfo.ip).toString()));
    bool pushed = false;
    switch (out.action) {
        case MergeOutcome::Replaced:
            if (out.moved)
                qInfo("Paired device [%s] moved from [%s] to [%s]: its listed address fell silent",
                      key.constData(), qPrintable(QHostAddress(out.replacedIp).toString()),
                      qPrintable(QHostAddress(nucinfo.ip).toString()));
            if (const int count = replacedGate_.note(nucinfo.ip, nowMs())) {
                tellReplaced(out.replacedIp, count);
                pushed = true;
            }
            break;
        case MergeOutcome::Appended:
            emitListChanged();
            pushed = true;
            break;
        case MergeOutcome::HeldAtListedAddress: {
            quint32 named = 0;
            if (const int count = heldLog_.note(nucinfo.ip, deps_.clock(), named))
                qWarning("Paired device [%s] announced from [%s] while listed at [%s]: kept there (%d since the "
                         "last line)",
                         key.constData(),
                         named == PerSourceLogGate::kOtherSources ? "other sources"
                                                                  : qPrintable(QHostAddress(named).toString()),
                         qPrintable(QHostAddress(out.replacedIp).toString()), count);
            break;
        }
        case MergeOutcome::DroppedListFull:
            if (const int count = listFullLog_.note())
                qWarning("Device list full, announcement of [%s] dropped (%d since the last such line)",
                         qPrintable(QHostAddress(nucinfo.ip).toString()), count);
            break;
        default:
            break;
    }
    // What this source changed within its last period goes out now that
    // the period is over.
    if (!pushed && out.action != MergeOutcome::Ignored) {
        if (const int count = replacedGate_.due(nucinfo.ip, nowMs())) {
            tellReplaced(nucinfo.ip, count);
            pushed = true;
        }
    }
    if (!pushed && aged) emitListChanged();
}

void MulticastMessageController::UpdateKYBInfo() {
    if (!sender_) return;
    const ConfigKYBDetail own = buildOwnRecord();
    // Until the first port read the record's ports say nothing is plugged:
    // announced after a restart, a wizard would take that for unplugged
    // cables and start over.
    if (ownInfoReady_) sender_->SetKYBInfo(own);
    QMutexLocker lock(&listMutex_);
    if (list_.isEmpty())
        list_.append(own);
    else
        list_[0] = own;
    emitListChanged();
    std::shared_ptr<PairingRefresh> pairing;
    {
        QMutexLocker p(&pairingMutex_);
        pairing = pairing_;
    }
    if (pairing) pairing->kybIpRefresh();
}

void MulticastMessageController::onWMICallExecutedForKYBInfo() {
    ownInfoReady_ = true;
    UpdateKYBInfo();
    if (!refreshTimer_.isActive()) refreshTimer_.start();
}

void MulticastMessageController::clearMulticastList() {
    QMutexLocker lock(&listMutex_);
    list_.clear();
    list_.append(buildOwnRecord());
    refreshTimer_.stop();
    refreshTimer_.start();
    emitListChanged();
}

void MulticastMessageController::slotConfigToolState(int state) { emit signalConfigState(state); }

QList<ConfigKYBDetail> MulticastMessageController::getKybList() const {
    QMutexLocker lock(&listMutex_);
    return list_;
}

void MulticastMessageController::setHeartBeatStatus(const PairedInfoStruct& status) {
    if (sender_) sender_->setHeartBeatStatus(status);
}

void MulticastMessageController::refreshMulticastSender() {
    if (sender_) sender_->pubBindIPOnNetworkChange();
}

}  // namespace multicast
