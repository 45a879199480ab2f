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
    roundKeys_.clear();
    oddPortsTold_.clear();
    heardOverIpv6_.clear();
    build();
}

void MulticastMessageController::onKYBInfoRecived(const ConfigKYBDetail& detail) {
    const KYBData kyb = KYBData::fromDetail(detail);
    if (kyb.ip == 0) return;
    if (!roundKeys_.contains(kyb.key)) {
        if (roundKeys_.size() >= kMaxKeysPerRound) {
            qWarning("Device list full, announcement of [%s] dropped", qPrintable(QHostAddress(kyb.ip).toString()));
            return;
        }
        roundKeys_.insert(kyb.key);
    }
    if ((uint32_t(detail.ports) & ~KYBData::kKnownPorts) && !oddPortsTold_.contains(kyb.key)) {
        oddPortsTold_.insert(kyb.key);
        qWarning("KYB [%s] announces ports [%d]: only HDMI port 1 and port 2 are read",
                 qPrintable(QHostAddress(kyb.ip).toString()), int(detail.ports));
    }
    emit notifyKYBInfoChanged(kyb);
}

void MulticastMessageController::onRecordOverIpv6(const ConfigKYBDetail& detail) {
    const KYBData kyb = KYBData::fromDetail(detail);
    // Listed: its IPv4 records are heard.
    if (roundKeys_.contains(kyb.key)) return;
    if (!heardOverIpv6_.contains(kyb.key) && heardOverIpv6_.size() >= kMaxKeysPerRound) return;
    // A device announces on both groups at once: its second IPv6 record
    // with no IPv4 one in between says it is heard over IPv6 alone.
    if (++heardOverIpv6_[kyb.key] == 2)
        qWarning("KYB [%s] stating [%s] heard over IPv6 only: not listed (devices are listed from their IPv4 "
                 "announcements)",
                 qPrintable(kyb.key), qPrintable(QHostAddress(kyb.ip).toString()));
}

}  // namespace multicast
