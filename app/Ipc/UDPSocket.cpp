#include "UDPSocket.h"

#include <arpa/inet.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace ipc {

namespace {

// The service runs as root. A datagram carries no sender's credentials, but
// the kernel's table of this namespace's UDP sockets names the owner of the
// one it came from: a socket bound to its address (or to any address) at
// its port. None there (it closed), or one of another user: not the
// service's.
bool sentByRoot(const QHostAddress& from, quint16 port) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);                             // the heading
    const unsigned address = htonl(from.toIPv4Address());  // as the table prints it
    bool found = false;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned long uid = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
        const auto colon = local.find(':');
        if (colon == std::string::npos) continue;
        const unsigned long at = std::strtoul(local.substr(0, colon).c_str(), nullptr, 16);
        if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) != port || (at != address && at != 0)) continue;
        if (uid != 0) return false;
        found = true;
    }
    return found;
}

}  // namespace

UDPSocket::UDPSocket(QObject* parent, quint16 receivePort, quint16 sendPort)
    : QObject(parent),
      sendSocket_(new QUdpSocket(this)),
      receiveSocket_(new QUdpSocket(this)),
      replyTimer_(new QTimer(this)),
      sendPort_(sendPort) {
    // Loopback only: asking the system for a proxy at the bind would start a
    // thread and load the proxy library before the first paint, for nothing.
    sendSocket_->setProxy(QNetworkProxy::NoProxy);
    receiveSocket_->setProxy(QNetworkProxy::NoProxy);
    // No address sharing: another local user binding the port beside it
    // would take the service's answers and notices.
    bound_ = receiveSocket_->bind(QHostAddress::LocalHost, receivePort, QUdpSocket::DontShareAddress);
    if (!bound_) qWarning("Loopback socket not bound on port %u", unsigned(receivePort));
    replyTimer_->setInterval(1000);
    connect(receiveSocket_, &QUdpSocket::readyRead, this, &UDPSocket::receiveDataFromSocket);
    connect(replyTimer_, &QTimer::timeout, this, &UDPSocket::timerExpired);
}

UDPSocket::~UDPSocket() {
    if (replyTimer_->isActive()) replyTimer_->stop();
}

quint16 UDPSocket::receivePort() const { return receiveSocket_->localPort(); }

bool UDPSocket::replyTimerActive() const { return replyTimer_->isActive(); }

void UDPSocket::sendDataToSocket(SocketMessageFormatCommand data) {
    const QByteArray datagram = loopback::packCommand(data.command, data.payload, data.size);
    if (sendSocket_->writeDatagram(datagram, QHostAddress::LocalHost, sendPort_) != datagram.size()) {
        qCritical("Message Not send error");
        return;
    }
    replyTimer_->start();
}

void UDPSocket::receiveDataFromSocket() {
    while (receiveSocket_->hasPendingDatagrams()) {
        if (replyTimer_->isActive()) replyTimer_->stop();
        // The datagram owns the bytes; the record points into them until
        // the emission returns.
        const QNetworkDatagram datagram = receiveSocket_->receiveDatagram();
        if (!datagram.isValid()) break;
        if (!datagram.senderAddress().isLoopback()) {
            qWarning("Loopback datagram from %s dropped", qPrintable(datagram.senderAddress().toString()));
            continue;
        }
        const QByteArray bytes = datagram.data();
        SocketMessageFormatResponse record;
        const auto fault = loopback::parseReplyDatagram(bytes.constData(), bytes.size(), record);
        if (fault != loopback::DatagramFault::None) {
            qWarning("Loopback reply of %lld bytes dropped: %s", static_cast<long long>(bytes.size()),
                     loopback::describe(fault));
            continue;
        }
        // The failover switch's answer changes the page: only the service's
        // is taken, not one any local process sends while a switch waits.
        if (record.command == loopback::PlayerFailoverSettingChange &&
            !sentByRoot(datagram.senderAddress(), quint16(datagram.senderPort()))) {
            qWarning("Failover answer from port %d dropped: not sent by a socket of root", datagram.senderPort());
            continue;
        }
        emit notifyMessageReceived(record);
    }
}

}  // namespace ipc
