#include "heartbeat_controller.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>

#include "common/kyb_ip_address.h"
#include "common/record_metatypes.h"

namespace heartbeat {

namespace {

QString keyText(const char (&field)[kKybKeyLength + 1]) {
    return QString::fromUtf8(field, qsizetype(strnlen(field, sizeof field)));
}

}  // namespace

HeartBeatController* HeartBeatController::getInst() {
    // Destroyed at exit, which ends both threads.
    static HeartBeatController instance{HeartBeatDeps{}};
    return &instance;
}

HeartBeatController::HeartBeatController(HeartBeatDeps deps, QObject* parent)
    : QObject(parent),
      deps_(std::move(deps)),
      receiverThread_(std::make_unique<QThread>()),
      senderThread_(std::make_unique<QThread>()) {
    registerRecordMetaTypes();
    fillServiceDefaults(deps_);
}

HeartBeatController::~HeartBeatController() {
    checkTimer_.stop();
    if (receiver_) disconnect(receiver_, nullptr, this, nullptr);
    if (sender_) sender_->setThreadlive(false);
    // A sender whose thread is not running has no finished signal to come.
    if (sender_ && !senderThread_->isRunning()) delete sender_.data();
    if (!stopThread(*senderThread_)) (void)senderThread_.release();
    if (receiverThread_->isRunning()) QThread::msleep(deps_.timing.receiverStopPause.count());
    if (!stopThread(*receiverThread_)) (void)receiverThread_.release();
}

bool HeartBeatController::stopThread(QThread& thread) {
    thread.quit();
    if (thread.wait(QDeadlineTimer(deps_.timing.threadWait))) return true;
    qCritical("heartbeat thread did not end in time; left running");
    return false;
}

void HeartBeatController::init(int ports) {
    if (initHeartbeatControllerFlag_) return;

    auto* receiver = new HeartBeatMessageReceiver(deps_.interfaces, deps_.timing.port);
    receiver->moveToThread(receiverThread_.get());
    receiver_ = receiver;
    connect(receiver, &HeartBeatMessageReceiver::notifyMessageReceived, this,
            &HeartBeatController::onHeartBeatMessageReceived, Qt::DirectConnection);
    connect(receiverThread_.get(), &QThread::started, receiver, &HeartBeatMessageReceiver::createHeartBeatReceiver);
    connect(receiverThread_.get(), &QThread::finished, receiver, &QObject::deleteLater);
    receiverThread_->start();

    checkTimer_.setInterval(deps_.timing.checkInterval);
    connect(&checkTimer_, &QTimer::timeout, this, &HeartBeatController::checkKYBLive, Qt::UniqueConnection);
    checkTimer_.start();

    auto* sender = new HeartBeatMessageSender(deps_.timing.sendInterval, deps_.timing.port, deps_.interfaces);
    sender->moveToThread(senderThread_.get());
    sender_ = sender;
    connect(senderThread_.get(), &QThread::started, sender, &HeartBeatMessageSender::HeartBeatSender);
    connect(senderThread_.get(), &QThread::finished, sender, &QObject::deleteLater);

    if (deps_.failoverOn() && (ports & ~2) == 1) sender->setHeartBeatSendStatus(true);

    firstHeartbeat_ = true;
    initHeartbeatControllerFlag_ = true;
}

void HeartBeatController::StartHeartBeatSender(char* key) {
    // The WMI worker reaches this through a port change: the sender and its
    // thread are made, started and deleted in this controller's thread
    // only, so the call goes there.
    if (QThread::currentThread() != thread()) {
        QByteArray copy(key ? key : "", key ? qsizetype(strnlen(key, kKybKeyLength)) : 0);
        const bool noKey = key == nullptr;
        QMetaObject::invokeMethod(
            this, [this, copy, noKey]() mutable { StartHeartBeatSender(noKey ? nullptr : copy.data()); },
            Qt::QueuedConnection);
        return;
    }
    if (sender_) sender_->startHeartBeatMessage(key);
    if (!senderThread_->isRunning()) senderThread_->start();
}

void HeartBeatController::kybIpRefresh() {
    if (!initHeartbeatControllerFlag_) return;

    disconnect(&checkTimer_, &QTimer::timeout, this, &HeartBeatController::checkKYBLive);
    if (checkTimer_.isActive()) checkTimer_.stop();
    if (receiver_)
        disconnect(receiver_, &HeartBeatMessageReceiver::notifyMessageReceived, this,
                   &HeartBeatController::onHeartBeatMessageReceived);

    if (sender_) {
        sender_->setThreadlive(false);
        // A sender whose thread never ran has no finished signal to delete it.
        if (!senderThread_->isRunning()) delete sender_.data();
    }
    senderThread_->quit();
    senderThread_->wait(QDeadlineTimer(deps_.timing.threadWait));

    QThread::msleep(deps_.timing.settle.count());
    receiverThread_->quit();
    QThread::msleep(deps_.timing.receiverStopPause.count());
    receiverThread_->wait(QDeadlineTimer(deps_.timing.threadWait));

    {
        QMutexLocker lock(&lock_);
        monitoring_.clear();
        senderIps_.clear();
        lastSeen_.clear();
        switchDone_.clear();
    }
    firstHeartbeat_ = true;
    initHeartbeatControllerFlag_ = false;
}

void HeartBeatController::setHeartBeatSendStatus(bool send) {
    // As above; queued behind a start the same thread asked for first.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, send] { setHeartBeatSendStatus(send); }, Qt::QueuedConnection);
        return;
    }
    if (sender_) sender_->setHeartBeatSendStatus(send);
}

bool HeartBeatController::getHeartBeatSendStatus() const { return sender_ ? sender_->getHeartBeatSendStatus() : false; }

void HeartBeatController::setHeartBeatSenderList(const QList<int>& ips) {
    QList<QHostAddress> addresses;
    {
        QMutexLocker lock(&lock_);
        senderIps_ = ips;
        emit notifyHeartBeatSenderIPlist(senderIps_);
        for (int ip : ips) addresses.append(QHostAddress(quint32(ip)));
    }
    if (sender_) sender_->setAddressList(addresses);
}

QList<int> HeartBeatController::senderList() const {
    QMutexLocker lock(&lock_);
    return senderIps_;
}

void HeartBeatController::setHeartBeatMonitoringIPlist(const QList<PairedInfoStruct>& list) {
    QMutexLocker lock(&lock_);
    if (list.isEmpty()) {
        lastSeen_.clear();
        monitoring_.clear();
        HeartBeatMonitoringList();
        return;
    }
    for (const PairedInfoStruct& entry : list) {
        const QString key = keyText(entry.SelfKybKey);
        if (lastSeen_.contains(key)) {
            // A peer that moved keeps its time; only where it is shown changes.
            const int index = getIndexOfHeartBEatMonitor(key);
            if (index >= 0 && monitoring_[index].ipAddress != entry.ipAddress) {
                monitoring_[index].ipAddress = entry.ipAddress;
                HeartBeatMonitoringList();
            }
            continue;
        }
        // A new peer starts with a full grace period.
        lastSeen_.insert(key, now());
        const int index = getIndexOfHeartBEatMonitor(key);
        if (index >= 0)
            monitoring_[index] = entry;
        else
            monitoring_.append(entry);
        HeartBeatMonitoringList();
    }
    const QStringList known = lastSeen_.keys();
    for (const QString& key : known) {
        bool wanted = false;
        for (const PairedInfoStruct& entry : list) wanted = wanted || keyText(entry.SelfKybKey).trimmed() == key.trimmed();
        if (wanted) continue;
        lastSeen_.remove(key);
        const int index = getIndexOfHeartBEatMonitor(key);
        if (index >= 0) {
            monitoring_.removeAt(index);
            HeartBeatMonitoringList();
        }
    }
}

void HeartBeatController::setPairedInfoMap(QMap<QString, QString> map) {
    QMutexLocker lock(&lock_);
    pairMap_ = std::move(map);
}

void HeartBeatController::getHeartBeatSenderList() {
    QMutexLocker lock(&lock_);
    emit notifyHeartBeatSenderIPlist(senderIps_);
}

void HeartBeatController::HeartBeatMonitoringList() { emit notifyHeartBeatMonitoringIPlist(monitoring_); }

int HeartBeatController::getIndexOfHeartBEatMonitor(const QString& key) const {
    for (int i = 0; i < monitoring_.size(); ++i)
        if (keyText(monitoring_[i].SelfKybKey) == key) return i;
    return -1;
}

QList<PairedInfoStruct> HeartBeatController::monitoringList() const {
    QMutexLocker lock(&lock_);
    return monitoring_;
}

bool HeartBeatController::IsNetPresent() const {
    const playerfailover::KYBIPAddress address = deps_.interfaces ? playerfailover::KYBIPAddress(deps_.interfaces)
                                                                  : playerfailover::KYBIPAddress();
    const auto networks = address.getActiveNetworks();
    return networks.contains(QNetworkInterface::Ethernet) || networks.contains(QNetworkInterface::Ieee80211);
}

bool HeartBeatController::IsSwitchDone(QString& key) {
    auto it = switchDone_.find(key);
    if (it == switchDone_.end()) it = switchDone_.insert(key, false);
    return it.value();
}

void HeartBeatController::ChangeSwitchFlag(const QString& key, bool done) { switchDone_[key] = done; }

void HeartBeatController::onHeartBeatMessageReceived(QString key, quint32 from, quint32 heardMask) {
    // A paired device's heartbeat counts only from the players' subnets, as
    // heard on the players' port or on a port with no IPv4 address (a
    // partner of an earlier build sends from whichever of its addresses the
    // system picks, a moved one from its new address before its entry
    // follows). No partner beats from another network of this device nor
    // from an address of this device, and such a heartbeat counts for
    // nothing. Any host on the players' segment can still keep a key heard:
    // the links carry no authentication.
    if (from != 0) {
        if (heardMask == 0) return;
        if (deps_.beatCounted) deps_.beatCounted(key.trimmed(), from, heardMask);
    }
    QMutexLocker lock(&lock_);
    // Recorded under the watched key itself: a datagram's key that matches
    // only with spaces around it would otherwise start an entry of its own,
    // which goes silent and takes the peer down while it is heard.
    for (const PairedInfoStruct& entry : std::as_const(monitoring_)) {
        const QString watchedKey = keyText(entry.SelfKybKey);
        if (watchedKey.trimmed() == key.trimmed()) lastSeen_[watchedKey] = now();
    }
}

void HeartBeatController::checkKYBLive() {
    checkKybList_ = deps_.kybList();
    checkOwn_ = deps_.ownRecord();
    QMutexLocker lock(&lock_);
    const qint64 current = now();
    const QStringList keys = lastSeen_.keys();
    for (const QString& key : keys) {
        // Both readings are monotonic, so the difference is never negative.
        UpdateKYBDownStatus(key, quint64(qMax<qint64>(0, current - lastSeen_.value(key))));
    }
    if (!monitoring_.isEmpty()) HeartBeatMonitoringList();
}

void HeartBeatController::UpdateKYBDownStatus(const QString& key, quint64 elapsed) {
    int index = -1;
    for (int i = 0; i < monitoring_.size() && index < 0; ++i)
        if (keyText(monitoring_[i].SelfKybKey).trimmed() == key.trimmed()) index = i;
    if (index < 0) return;
    PairedInfoStruct& entry = monitoring_[index];
    const QString entryKey = keyText(entry.SelfKybKey);

    if (elapsed > quint64(deps_.timing.silentAfterSeconds)) {
        // Each silent peer at each check: with many paired devices silent, a
        // line a second with the count, and the lines that go with it only
        // when it is written.
        const int count = silentLines_.note();
        const bool say = count != 0;
        if (say)
            qCritical(" heartBeat not recevied from :%s (%d since the last such line)", qPrintable(entryKey), count);
        if (!IsNetPresent() || !getHeartBeatSendStatus()) {
            // The silence is this device's own doing: no switch.
            if (say) qInfo("KYB is not present in the network");
            lastSeen_[key] = now();
            if (deps_.hardwareLed()) {
                if (say) qInfo("LED C:: emitting RED from heartbeat ");
                emit notifyWmiChangeLED_C_Color(LED_RED);
            }
            emit notifyNetworkConnectionDown();
            return;
        }
        entry.heartbeatStatus = 0;
        QString persistentKey = key;
        if (IsPersistentEnable(persistentKey, say)) {
            if (!IsSwitchDone(persistentKey)) {
                qInfo("KYB [%s] down, switching the display", qPrintable(QHostAddress(entry.ipAddress).toString()));
                emit notifyKybIsDown(key);
                ChangeSwitchFlag(key, true);
                firstHeartbeat_ = true;
            }
            sendPairedKYBStatus(0, key);
        }
        return;
    }

    sendPairedKYBStatus(1, key);
    entry.heartbeatStatus = 1;
    if (firstHeartbeat_) {
        emit notifySwitchToPort1();
        firstHeartbeat_ = false;
    }
    ChangeSwitchFlag(key, false);
}

bool HeartBeatController::IsPersistentEnable(QString& key, bool say) {
    const QString ownKey = keyText(checkOwn_.key);
    const QString partner = pairMap_.value(key.trimmed());
    if (partner.trimmed() != ownKey.trimmed()) return false;
    if (say) qInfo("paired device found %s", qPrintable(pairMap_.value(ownKey)));
    for (const ConfigKYBDetail& kyb : std::as_const(checkKybList_)) {
        if (keyText(kyb.key).trimmed() != key) continue;
        if (say) qInfo(" ID Matched for  %s", qPrintable(keyText(kyb.key)));
        if (kyb.displayMode != 3) return false;
        if (say) qInfo("kybList[j].ip emulation%s", qPrintable(QHostAddress(kyb.ip).toString()));
        return true;
    }
    return false;
}

void HeartBeatController::sendPairedKYBStatus(int status, QString key) {
    const QString ownKey = keyText(checkOwn_.key);
    if (pairMap_.value(key.trimmed()).trimmed() != ownKey.trimmed()) return;
    for (const ConfigKYBDetail& kyb : std::as_const(checkKybList_)) {
        if (keyText(kyb.key).trimmed() != key) continue;
        deps_.pairedStatus(status, true);
        if (!deps_.hardwareLed()) continue;
        if (status == 0)
            emit notifyWmiChangeLED_C_Color(LED_AMBER);
        else if (status == 1 && IsNetPresent() && getHeartBeatSendStatus())
            emit notifyWmiChangeLED_C_Color(LED_HEALTHY);
    }
}

void HeartBeatController::invokeHeartBeatAmberColor(LED_COLOR color) { emit notifyWmiChangeLED_C_Color(color); }

}  // namespace heartbeat
