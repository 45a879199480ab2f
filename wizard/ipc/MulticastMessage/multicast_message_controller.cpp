#include "multicast_message_controller.h"

#include <QDeadlineTimer>
#include <QHostAddress>

#include "../wizard_timers.h"
#include "common/record_metatypes.h"

namespace multicast {
namespace {

// The tray's status reports, and device records only from the address
// they state: a record picks the address the wizard sends the device's
// commands and give-back to.
ReceiverOptions withReports(ReceiverOptions options) {
    options.heartbeatReports = true;
    options.sourceMustMatch = true;
    return options;
}

}  // namespace

MulticastMessageController* MulticastMessageController::getInst() {
    static MulticastMessageController instance;
    return &instance;
}

MulticastMessageController::MulticastMessageController(ReceiverOptions options, QObject* parent)
    : QObject(parent), options_(withReports(options)) {
    registerRecordMetaTypes();
    registerKybDataMetaTypes();
    build();
}

MulticastMessageController::~MulticastMessageController() { stop(); }

void MulticastMessageController::build() {
    thread_ = new QThread();
    receiver_ = new MulticastReceiver(options_, {});
    receiver_->moveToThread(thread_);
    connect(thread_, &QThread::started, receiver_, &MulticastReceiver::createMulitcastReciever);
    connect(thread_, &QThread::finished, receiver_, &QObject::deleteLater);
    connect(receiver_, &MulticastReceiver::notifyKYBInfoRecived, this, &MulticastMessageController::onKYBInfoRecived);
    connect(receiver_, &MulticastReceiver::signalSendHBDataReceived, this,
            &MulticastMessageController::signalToSendHBData);
    connect(receiver_, &MulticastReceiver::notifyRecordOverIpv6, this,
            &MulticastMessageController::onRecordOverIpv6);
    thread_->start(QThread::InheritPriority);
}

void MulticastMessageController::stop() {
    if (!thread_) return;
    disconnect(receiver_, nullptr, this, nullptr);
    thread_->quit();
    wizardtime::timers().pause(std::chrono::milliseconds(500));
    // The thread only runs its event loop, so it ends once the loop has
    // seen the quit; terminating it could leave a lock held.
    if (!thread_->wait(QDeadlineTimer(3000))) {
        qWarning("Multicast receiver thread still running after 3000 ms");
        thread_->wait();
    }
    qInfo("Before deleteing mulitcastSenderThread");
    delete thread_;
    qInfo("After deleteing mulitcastSenderThread");
    thread_ = nullptr;
    receiver_ = nullptr;  // deleted at its thread's end
}

void MulticastMessageController::UpdateSocket() {
    stop();
    if (droppedFull_ > 1 || droppedSecondKey_ > 1)
        qWarning("Device list: %d announcements dropped as the list was full, %d of a key beyond an address's places, "
                 "since the last rebuild",
                 droppedFull_, droppedSecondKey_);
    round_.clear();
    oddPortsTold_.clear();
    droppedFull_ = droppedSecondKey_ = 0;
    build();
}

bool MulticastMessageController::admit(const QString& key, const QHostAddress& from, bool listed) {
    if (auto it = round_.find(key); it != round_.end() && (it->listed || !listed)) return true;
    int ofKind = 0;
    int fromThere = 0;
    QString besides;
    for (auto it = round_.cbegin(); it != round_.cend(); ++it) {
        if (it->listed != listed || it.key() == key) continue;
        ++ofKind;
        if (it->from != from) continue;
        ++fromThere;
        besides = it.key();
    }
    // A host announcing many keys from its own address holds a few places;
    // and records forged from a device's address with another key leave
    // the device a place (IPv6 records, only told, one a source).
    if (fromThere >= (listed ? kKeysPerAddress : 1)) {
        if (listed && droppedSecondKey_++ == 0)
            qWarning("KYB [%s] announces key [%s] besides [%s] and others: dropped (at most %d keys an address)",
                     qPrintable(from.toString()), qPrintable(key), qPrintable(besides), kKeysPerAddress);
        return false;
    }
    if (ofKind >= kMaxKeysPerRound) {
        if (listed && droppedFull_++ == 0)
            qWarning("Device list full, announcement of [%s] dropped", qPrintable(from.toString()));
        return false;
    }
    Heard& heard = round_[key];
    heard.from = from;
    heard.listed = listed;
    return true;
}

void MulticastMessageController::onKYBInfoRecived(const ConfigKYBDetail& detail) {
    const KYBData kyb = KYBData::fromDetail(detail);
    if (kyb.ip == 0 || !admit(kyb.key, QHostAddress(kyb.ip), true)) return;
    if ((uint32_t(detail.ports) & ~KYBData::kKnownPorts) && !oddPortsTold_.contains(kyb.key)) {
        oddPortsTold_.insert(kyb.key);
        qWarning("KYB [%s] announces ports [%d]: only HDMI port 1 and port 2 are read",
                 qPrintable(QHostAddress(kyb.ip).toString()), int(detail.ports));
    }
    emit notifyKYBInfoChanged(kyb);
}

void MulticastMessageController::onRecordOverIpv6(const ConfigKYBDetail& detail, const QHostAddress& source) {
    const KYBData kyb = KYBData::fromDetail(detail);
    if (!admit(kyb.key, source, false)) return;
    Heard& heard = round_[kyb.key];
    // Listed: its IPv4 records are heard.
    if (heard.listed) return;
    // A device announces on both groups at once: its second IPv6 record
    // with no IPv4 one in between says it is heard over IPv6 alone.
    if (++heard.overIpv6 == 2)
        qWarning("KYB [%s] stating [%s] heard over IPv6 only: not listed (devices are listed from their IPv4 "
                 "announcements)",
                 qPrintable(kyb.key), qPrintable(QHostAddress(kyb.ip).toString()));
}

}  // namespace multicast
