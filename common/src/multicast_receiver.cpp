#include "common/multicast_receiver.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <chrono>

#include "common/kyb_announcement.h"

namespace multicast {

qint64 steadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MulticastReceiver::MulticastReceiver(QObject* parent) : MulticastReceiver(ReceiverOptions{}, {}, parent) {}

MulticastReceiver::MulticastReceiver(ReceiverOptions options, MonotonicSeconds clock, QObject* parent)
    : QObject(parent),
      options_(options),
      clock_(clock ? std::move(clock) : MonotonicSeconds(&steadySeconds)),
      // Children, so they follow the receiver into its thread.
      socket4_(new QUdpSocket(this)),
      socket6_(new QUdpSocket(this)),
      group4_(QString::fromLatin1(kGroupAddressV4)),
      group6_(QString::fromLatin1(kGroupAddressV6)),
      lastMessage_(clock_()) {
    // Announcements come from the LAN itself: no proxy can carry a multicast
    // group, and asking the system for one (a thread and the proxy library
    // at the first bind) only delays the program's start.
    socket4_->setProxy(QNetworkProxy::NoProxy);
    socket6_->setProxy(QNetworkProxy::NoProxy);
}

MulticastReceiver::~MulticastReceiver() {
    disconnect(socket4_, &QUdpSocket::readyRead, this, nullptr);
    disconnect(socket6_, &QUdpSocket::readyRead, this, nullptr);
    if (options_.listen) {
        leavMulticastGroup(QAbstractSocket::IPv4Protocol);
        leavMulticastGroup(QAbstractSocket::IPv6Protocol);
    }
    socket4_->abort();
    socket6_->abort();
}

void MulticastReceiver::SetKYBIp(const ConfigKYBDetail& own) { ownIp_ = own.ip; }

qint64 MulticastReceiver::getLastMessageTimeStamp() const { return clock_() - lastMessage_.load(); }

namespace {

QString sourceName(quint32 source) {
    return source == logger::LineThrottle::kOtherSources ? QStringLiteral("other sources")
                                                         : QHostAddress(source).toString();
}

}  // namespace

logger::LineThrottle::Clock::time_point MulticastReceiver::logTime() const {
    return logger::LineThrottle::Clock::time_point(std::chrono::seconds(clock_()));
}

bool MulticastReceiver::fromStatedAddress(const QHostAddress& source, quint32 stated) {
    if (!options_.sourceMustMatch || source.isNull()) return true;
    bool ipv4 = false;
    const quint32 from = source.toIPv4Address(&ipv4);
    if (!ipv4) return false;
    if (from == stated) return true;
    ++foreign_;
    if (const auto line = foreignLog_.note(from, logTime()); line.count)
        qWarning("Announcement from [%s] stating [%s] dropped (%d since the last line)",
                 qPrintable(sourceName(line.source)), qPrintable(QHostAddress(stated).toString()), line.count);
    return false;
}

void MulticastReceiver::parseMulticastMessage(const QByteArray& datagram, const QHostAddress& source) {
    if (options_.heartbeatReports) {
        if (auto status = parseHeartbeatAnnouncement(datagram)) {
            // A report says whether a device's partner is heard: only the
            // device it states may send it, as its records.
            if (fromStatedAddress(source, status->ipAddress)) emit signalSendHBDataReceived(*status);
            return;
        }
    }
    auto record = parseAnnouncement(datagram, ownIp_.load());
    if (!record) return;
    bool ipv4 = false;
    source.toIPv4Address(&ipv4);
    if (options_.sourceMustMatch && !source.isNull() && !ipv4) {
        // An IPv6 source cannot show the address a record states: left out,
        // and handed on only so the listener can say which devices it hears
        // that way alone.
        emit notifyRecordOverIpv6(*record, source);
        return;
    }
    if (!fromStatedAddress(source, record->ip)) return;
    // Devices announce every second or so: the count a burst of dropped
    // records left behind its last line goes out with the next record taken
    // once its minute is over.
    for (const auto& line : foreignLog_.due(logTime()))
        qWarning("Announcements from [%s] stating other addresses dropped (%d since the last line)",
                 qPrintable(sourceName(line.source)), line.count);
    lastMessage_ = clock_();
    ++count_;
    emit notifyKYBInfoRecived(*record);
}

void MulticastReceiver::createMulitcastReciever() {
    if (!options_.listen) return;
    socket4_->abort();
    socket6_->abort();
    connect(socket4_, &QUdpSocket::readyRead, this, &MulticastReceiver::processPendingDatagrams, Qt::UniqueConnection);
    connect(socket6_, &QUdpSocket::readyRead, this, &MulticastReceiver::processPendingDatagrams, Qt::UniqueConnection);
    bindAndJoin(*socket6_, QHostAddress(QHostAddress::AnyIPv6), QAbstractSocket::IPv6Protocol);
    bindAndJoin(*socket4_, QHostAddress(QHostAddress::AnyIPv4), QAbstractSocket::IPv4Protocol);
}

void MulticastReceiver::bindAndJoin(QUdpSocket& socket, const QHostAddress& any,
                                    QAbstractSocket::NetworkLayerProtocol protocol) {
    if (socket.bind(any, options_.port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        joinMulticastGroup(protocol);
    else
        qWarning() << "Multicast socket unable to bind...." << socket.errorString();
}

void MulticastReceiver::joinMulticastGroup(QAbstractSocket::NetworkLayerProtocol protocol) {
    QUdpSocket& socket = protocol == QAbstractSocket::IPv6Protocol ? *socket6_ : *socket4_;
    const QHostAddress& group = protocol == QAbstractSocket::IPv6Protocol ? group6_ : group4_;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            qInfo() << "Ip Address:: " << entry.ip().protocol()
                    << "  interface humanReadableName:: " << iface.humanReadableName();
            socket.joinMulticastGroup(group, iface);
        }
    }
}

void MulticastReceiver::leavMulticastGroup(QAbstractSocket::NetworkLayerProtocol protocol) {
    QUdpSocket& socket = protocol == QAbstractSocket::IPv6Protocol ? *socket6_ : *socket4_;
    if (socket.state() != QAbstractSocket::BoundState) return;
    const QHostAddress& group = protocol == QAbstractSocket::IPv6Protocol ? group6_ : group4_;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) socket.leaveMulticastGroup(group, iface);
}

void MulticastReceiver::processPendingDatagrams() {
    for (QUdpSocket* socket : {socket4_, socket6_}) {
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            parseMulticastMessage(datagram.data(), datagram.senderAddress());
        }
    }
}

}  // namespace multicast
