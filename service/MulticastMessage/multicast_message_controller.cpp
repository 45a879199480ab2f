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
      replacedLines_(deps_.timing.replacedPeriod),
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
        // Replacements held back and not pushed since go out now.
        int held = 0;
        for (const auto& line : replacedLines_.due(lineTime())) held += line.count;
        if (held) qInfo("kyb list is changed (%d held back since the last such lines)", held);
        for (const auto& line : movedLines_.due(lineTime()))
            qInfo("Paired devices moved (%d held back since the last such line)", line.count);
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
        // A key whose heartbeats count is not silent, whatever became of its
        // announcements (a switch that stops forwarding the group): its
        // entry, and with it this device's heartbeats, stays.
        if (const auto beat = beats_.constFind(key); beat != beats_.constEnd() && nowMs() - beat->at < limit * 1000)
            continue;
        qInfo("Device [%s] not heard for %lld s: off the list", qPrintable(QHostAddress(list_[i].ip).toString()),
              static_cast<long long>(now - *heard));
        lastHeard_.erase(heard);
        list_.removeAt(i);
        dropped = true;
    }
    // Keys of entries gone otherwise (replaced, made room, list cleared).
    if (lastHeard_.size() > list_.size() || beats_.size() > list_.size()) {
        QSet<QByteArray> listed;
        for (const ConfigKYBDetail& e : list_) listed.insert(QByteArray(e.key, qsizetype(::strnlen(e.key, sizeof e.key))));
        lastHeard_.removeIf([&](const auto& entry) { return !listed.contains(entry.key()); });
        beats_.removeIf([&](const auto& entry) { return !listed.contains(entry.key()); });
    }
    return dropped;
}

void MulticastMessageController::heardBeat(const QByteArray& key, quint32 from, quint32 heardMask) {
    QMutexLocker lock(&listMutex_);
    const auto entry = std::find_if(list_.cbegin(), list_.cend(), [&](const ConfigKYBDetail& e) {
        return QByteArray(e.key, qsizetype(::strnlen(e.key, sizeof e.key))) == key;
    });
    // Kept for listed keys only: as many as the list holds.
    if (entry == list_.cend() || entry->ip == 0) return;
    Beat& beat = beats_[key];
    if (heardMask != 0 && from == entry->ip) beat.listedFrom = from;
    const qint64 now = nowMs();
    const bool held = beat.from != 0 && beat.from != from && now - beat.at <= deps_.timing.beatHold.count() &&
                      !(beat.mask == 0 && heardMask != 0);
    if (held) return;
    beat = Beat{from, heardMask, now, beat.listedFrom};
}

bool MulticastMessageController::mayRewrite(const QByteArray& key, quint32 from) const {
    const auto beat = beats_.constFind(key);
    if (beat == beats_.constEnd() || nowMs() - beat->at > deps_.timing.beatHold.count()) return false;
    quint32 listed = 0;
    for (const ConfigKYBDetail& e : list_)
        if (QByteArray(e.key, qsizetype(::strnlen(e.key, sizeof e.key))) == key) listed = e.ip;
    // The listed address says what it likes while the key beats from its
    // subnet (a partner of an earlier build beats from another address).
    const auto onBeatSubnet = [&](quint32 ip) {
        return beat->mask != 0 && (ip & beat->mask) == (beat->from & beat->mask);
    };
    if (from == listed) return from == beat->from || onBeatSubnet(from);
    // An entry listed off the subnet the key beats on (whoever announced it
    // first) goes to the key's record from that subnet: a partner of an
    // earlier build announces one of its addresses and beats from another.
    if (from != beat->from) return onBeatSubnet(from) && !onBeatSubnet(listed);
    // A listed address that beat with the key itself keeps the entry while
    // it announces (another host beating in its silence takes nothing).
    if (beat->listedFrom != listed) return true;
    const auto heard = lastHeard_.constFind(key);
    return heard == lastHeard_.constEnd() || deps_.clock() - *heard >= deps_.timing.moveAfterSeconds;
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
    // A paired key's entry changes only from where the key beats: a host
    // that does not beat with it can neither move it nor change what it
    // says (its display mode decides the failover).
    QSet<QByteArray> rewritable;
    if (paired.contains(key) && mayRewrite(key, nucinfo.ip)) rewritable.insert(key);
    const MergeOutcome out = mergeKybRecord(list_, nucinfo, ownKey_, deps_.maxOtherDevices, paired, rewritable);
    if (out.action != MergeOutcome::Ignored && out.action != MergeOutcome::DroppedListFull &&
        out.action != MergeOutcome::HeldAtListedAddress)
        lastHeard_.insert(key, deps_.clock());
    // Every record of a host naming another device's display would reach
    // the desktop: when the conflict starts, then once a second.
    if (out.incorrectConnections > 0 && incorrectNotices_.note(lineTime()) > 0) emit IncorrectConnection();
    if (out.madeRoom)
        qWarning("Device list full, [%s] taken off for paired device [%s]",
                 qPrintable(QHostAddress(out.removedIp).toString()), qPrintable(QHostAddress(nucinfo.ip).toString()));
    bool pushed = false;
    switch (out.action) {
        case MergeOutcome::Replaced:
            if (out.moved)
                if (const int count = movedLines_.note(lineTime()))
                    qInfo("Paired device [%s] moved from [%s] to [%s]: it beats from there (%d since the last such "
                          "line)",
                          key.constData(), qPrintable(QHostAddress(out.replacedIp).toString()),
                          qPrintable(QHostAddress(nucinfo.ip).toString()), count);
            if (const int count = replacedLines_.note(lineTime())) {
                tellReplaced(out.replacedIp, count);
                pushed = true;
            }
            break;
        case MergeOutcome::Appended:
            emitListChanged();
            pushed = true;
            break;
        case MergeOutcome::HeldAtListedAddress: {
            const auto line =
                heldLog_.note(nucinfo.ip, logger::LineThrottle::Clock::time_point(std::chrono::seconds(deps_.clock())));
            if (line.count)
                qWarning("Paired device [%s] announced from [%s] while listed at [%s]: kept there (%d since the "
                         "last line)",
                         key.constData(),
                         line.source == logger::LineThrottle::kOtherSources
                             ? "other sources"
                             : qPrintable(QHostAddress(line.source).toString()),
                         qPrintable(QHostAddress(out.replacedIp).toString()), line.count);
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
    // What changed within the last period goes out now that it is over.
    if (!pushed && out.action != MergeOutcome::Ignored) {
        for (const auto& line : replacedLines_.due(lineTime())) {
            tellReplaced(nucinfo.ip, line.count);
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
    // The first entry is the own one once it is there; a device heard before
    // the first port read is kept behind it, not written over.
    if (!list_.isEmpty() &&
        QByteArray(list_[0].key, qsizetype(::strnlen(list_[0].key, sizeof list_[0].key))) == ownKey_)
        list_[0] = own;
    else
        list_.prepend(own);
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
