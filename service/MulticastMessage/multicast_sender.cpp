/*
 * Repeats the device's announcements from a loop that occupies its thread until told to stop.
 * Setters called from other threads store the own record, the heartbeat status and the gating
 * state under one mutex, and each send builds its datagram under that same mutex, so it never
 * mixes two updates. The waits between sends are on a condition variable, which lets a stop cut
 * them short.
 */
#include "multicast_sender.h"

#include <QHostAddress>
#include <QSysInfo>

#include "common/kyb_announcement.h"
#include "common/kyb_ip_address.h"
#include "common/qeld_state.h"

namespace multicast {
namespace {

// States in which the paired-heartbeat status goes out as well.
bool announcesHeartbeat(int state) { return state == 6 || state == 9 || state == 10; }

}  // namespace

MulticastSender::MulticastSender(QObject* parent) : MulticastSender(makeUdpAnnouncementSink(), {}, parent) {}

MulticastSender::MulticastSender(std::unique_ptr<DatagramSink> sink, SenderOptions options, QObject* parent)
    : QObject(parent), sink_(std::move(sink)), options_(std::move(options)) {
    // SetKYBInfo calls this without a check, so it must be set by the end of construction.
    if (!options_.hostName) options_.hostName = [] { return QSysInfo::machineHostName(); };
    pubBindIPOnNetworkChange();
}

MulticastSender::~MulticastSender() {
    setThreadlive(false);
    // Holding the mutex keeps the close from overlapping a send.
    std::lock_guard<std::mutex> lock(mutex_);
    sink_->close();
}

void MulticastSender::setThreadlive(bool live) {
    {
        // Changed under the mutex so that pause cannot miss it between testing the flag and going
        // to sleep. The notify follows the release, so a woken waiter need not block on it.
        std::lock_guard<std::mutex> lock(mutex_);
        live_ = live;
    }
    wake_.notify_all();
}

bool MulticastSender::threadLive() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_;
}

void MulticastSender::setHeartBeatStatus(const PairedInfoStruct& status) {
    std::lock_guard<std::mutex> lock(mutex_);
    heartbeat_ = status;
}

void MulticastSender::slotConfigState(int state) {
    std::lock_guard<std::mutex> lock(mutex_);
    gatingState_ = state;
}

void MulticastSender::SetKYBInfo(ConfigKYBDetail kyb) {
    // Asked before locking, so a slow lookup does not hold up the sends.
    const QString host = options_.hostName();
    std::lock_guard<std::mutex> lock(mutex_);
    live_ = true;
    own_.ip = kyb.ip;
    own_.ports = kyb.ports;
    own_.displayMode = kyb.displayMode;
    own_.currentState = kyb.currentState;
    std::copy(std::begin(kyb.key), std::end(kyb.key), std::begin(own_.key));
    own_.edidList = kyb.edidList;
    // Overwrites what slotConfigState set; whichever of the two ran last decides.
    gatingState_ = kyb.currentState;
    setHostNameField(own_, host);
}

void MulticastSender::pubBindIPOnNetworkChange() {
    // The address is looked up outside the lock; only the bind has to be kept apart from sends.
    const uint32_t ip = playerfailover::KYBIPAddress(options_.interfaces).getIP();
    std::lock_guard<std::mutex> lock(mutex_);
    const quint16 before = sink_->bind(ip);
    qInfo("Bind socket for IP [%s], port [%d]", qPrintable(QHostAddress(ip).toString()), before);
    live_ = true;
}

void MulticastSender::sendDevice(int type) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_->send(buildDeviceAnnouncement(static_cast<KybMulticastType>(type), own_));
}

void MulticastSender::multicastDataToPhase2Devices() { sendDevice(kyb_multicast_message); }
void MulticastSender::multicastDataToPhase3Devices() { sendDevice(kyb_multicast_systemdetails); }

void MulticastSender::multicastHBData() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (heartbeat_.ipAddress == 0) return;
    sink_->send(buildHeartbeatAnnouncement(heartbeat_));
}

bool MulticastSender::pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate ignores spurious wakeups and returns at once when already stopped. The result
    // is false only after a stop.
    wake_.wait_for(lock, options_.step, [this] { return !live_; });
    return live_;
}

void MulticastSender::sendDatagram() {
    for (;;) {
        uint32_t ip;
        int state;
        {
            // Taken once a turn: a state change during the turn affects the heartbeat from the
            // next turn on, while sendDevice reads the record afresh.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!live_) return;
            ip = own_.ip;
            state = gatingState_;
        }
        ++turns_;
        if (ip == 0) {
            // The result can be dropped, as the top of the loop tests live_ again.
            pause();
            continue;
        }
        multicastDataToPhase3Devices();
        if (!pause()) return;
        multicastDataToPhase2Devices();
        if (!pause()) return;
        // In state 6 a turn has three pauses, in state 5 two. A heartbeat status with address zero
        // sends nothing but still takes its pause.
        if (announcesHeartbeat(state)) {
            multicastHBData();
            pause();
        }
    }
}

}  // namespace multicast
